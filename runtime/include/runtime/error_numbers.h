// The runtime's own error numbers, as the classic runtime raises them. The descriptions are the
// runtime's texts (runtime::standard_error_description), except where a function gives its own.
#pragma once

#include <wintypes.h>

namespace runtime {

inline constexpr LONG kErrInvalidProcedureCall = 5;  // "Invalid procedure call or argument"
inline constexpr LONG kErrOverflow = 6;
inline constexpr LONG kErrOutOfMemory = 7;
inline constexpr LONG kErrSubscriptOutOfRange = 9;
inline constexpr LONG kErrTypeMismatch = 13;
inline constexpr LONG kErrBadFileNameOrNumber = 52;
inline constexpr LONG kErrFileNotFound = 53;
inline constexpr LONG kErrBadFileMode = 54;
inline constexpr LONG kErrFileAlreadyOpen = 55;
inline constexpr LONG kErrDeviceIO = 57;
inline constexpr LONG kErrFileAlreadyExists = 58;
inline constexpr LONG kErrBadRecordLength = 59;  // "Bad record length"
inline constexpr LONG kErrDiskFull = 61;
inline constexpr LONG kErrInputPastEndOfFile = 62;
inline constexpr LONG kErrBadRecordNumber = 63;  // "Bad record number"
inline constexpr LONG kErrInternal = 51;
inline constexpr LONG kErrTooManyFiles = 67;
inline constexpr LONG kErrPermissionDenied = 70;
inline constexpr LONG kErrRenameAcrossDrives = 74;  // "Can't rename with different drive"
inline constexpr LONG kErrPathFileAccess = 75;
inline constexpr LONG kErrPathNotFound = 76;
inline constexpr LONG kErrObjectVariableNotSet = 91;
inline constexpr LONG kErrResourceNotFound = 326;    // "Resource with identifier '...' not found"
inline constexpr LONG kErrNoSuchArrayElement = 340;  // "Control array element '...' doesn't exist"
inline constexpr LONG kErrObjectAlreadyLoaded = 360;
inline constexpr LONG kErrCantUnloadDesignedControl = 362;  // "Can't unload controls created at design time"
inline constexpr LONG kErrNoMdiForm = 366;                  // "No MDI form available to load"
inline constexpr LONG kErrInvalidPropertyValue = 380;
inline constexpr LONG kErrInvalidPropertyArrayIndex = 381;
inline constexpr LONG kErrSetNotSupportedAtRunTime = 382;  // "Property is read-only at run time"
inline constexpr LONG kErrPropertyReadOnly = 383;          // "'Text' property is read-only"
inline constexpr LONG kErrCantMoveMinimizedForm = 384;     // minimized or maximized forms stay put
inline constexpr LONG kErrFormAlreadyDisplayed = 400;      // "Form already displayed; can't show modally"
inline constexpr LONG kErrObjectRequired = 424;
inline constexpr LONG kErrNoSuchMember = 438;
inline constexpr LONG kErrWrongArgumentCount = 450;
inline constexpr LONG kErrDuplicateKey = 457;  // "This key is already associated with an element of this collection"
inline constexpr LONG kErrCantOpenClipboard = 521;

}  // namespace runtime
