// Character references ("&amp;", "&eacute;", "&#8211;", "&#x2013;") read as a browser reads
// them, after the HTML rules: the named ones from the HTML list (with the old names that need no
// ";"), numbers of either base, and the numbers that browsers read otherwise (0, surrogates and
// numbers past U+10FFFF as U+FFFD, 128 to 159 as windows-1252 does).
#pragma once

#include <string>
#include <string_view>

// Appends `text` (UTF-8) with its character references read. In an attribute value an old name
// without ";" that is followed by "=", a letter or a digit stays as it is, as browsers keep it.
void AppendWithReferencesRead(std::string_view text, std::string& out, bool inAttribute);

// True when a bare "&" at `amp` could begin a character reference: it is followed by a letter, a
// digit or "#". Such an "&" is written as "&amp;" so that the text reads back as it was.
bool MayStartReference(std::string_view text, size_t amp);
