// The program's own error numbers for pages it cannot take: the object-error base plus a
// number, raised with the program's file name and a class word as the source.
#pragma once

#include "runtime/error.h"

inline constexpr LONG kErrPageNoHeadSection = runtime::kObjectErrorBase + 1101;
inline constexpr LONG kErrPageUnfinishedValue = runtime::kObjectErrorBase + 1102;
inline constexpr LONG kErrPageNotText = runtime::kObjectErrorBase + 1103;

inline constexpr const char* kSourceMetaReader = "quortesh.MetaReader";
inline constexpr const char* kSourcePageRewrite = "quortesh.PageRewrite";
inline constexpr const char* kSourcePageFile = "quortesh.PageFile";
