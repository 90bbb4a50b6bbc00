#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/file_identity.h"
#include "run/journal/journal_record.h"

namespace tolvane {

// A journal is a text of lines ending in "\n", fields separated by tabs:
//   tolvane journal 5
//   started <UTC time>  mode <1-4>  source <folder>  save <folder>  [start <number>]
//   [shift <seconds>  [shift-camera <EXIF Model>]]  [zone <auto|+HH:MM|zone name>]
//   [undo-of <name>  depth <undos back to the run>]
//   rename    <old path> <new path> <device> <inode> <size> <seconds>.<nanoseconds>
//   copy      <source> <copy> 0 0 <size> <seconds>.<nanoseconds>
//   uncopy    <source> <copy> <device> <inode> <size> <seconds>.<nanoseconds>
//   folder    <folder> <folder> 0 0 0 0.000000000
//   unfolder  <folder> <folder> 0 0 0 0.000000000
//   refused   <target of a listed act that did not happen>
//   published <copy> <device> <inode> <size> <seconds>.<nanoseconds>
//   named     <copy> <seconds>.<nanoseconds>
//   scratch   <target of a listed act> <name>
//   scratch   <target of a listed act> <name> <device> <inode> <size> <seconds>.<nanoseconds>
//   group     <number of acts>
//   stopped
//   end
//   settled
// (one header field per line). The folders are absolute; every path of an
// act is relative to the folder it lies below: the save folder for a copy's
// target and for a folder made (folder) or removed (unfolder) below it,
// else the source. A scratch line names a file a fallback of the
// act creates in its target's folder, before it is created, and again with
// its identity once it is. A published line is written just before the copy
// gets its name (in version 2: once it had it); a named line, once it has
// it, gives its change time then. A group line comes before
// the acts planned for a group of files named as one. stopped: the user
// stopped an undo before its last act. settled: a later run or undo took back
// the groups a run that did not end left half done; it goes after the lines
// of the acts that took them back. Version 2 has no group, stopped or
// settled lines; version 3 no folder or unfolder lines; version 4 no named
// lines; version 1
// has no published, scratch, end or start lines, and holds paths as the run
// was given them. Paths are byte-exact: every
// byte outside printable ASCII, the space and "%" are written as "%" and two
// hex digits.

// The first line of the journals written now.
inline constexpr std::string_view kJournalFirstLine = "tolvane journal 5";

// Appends the bytes as a journal's field spells them.
void AppendEncoded(std::string& text, std::string_view bytes);

template <typename Number>
void AppendNumber(std::string& text, Number value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// <seconds>.<nanoseconds>, the nanoseconds (below a billion) in nine digits.
void AppendTime(std::string& text, std::int64_t seconds, std::int64_t nanoseconds);

// The identity's fields, each after a tab, and the line's end.
void AppendIdentity(std::string& text, const FileIdentity& identity);

// The first field of an act's line.
const char* ActKindName(ActKind kind);

// The journal's first line and header lines.
std::string JournalHeaderText(const JournalHeader& header);

// The path below the folder root. A path the writer found below no folder
// of its header is written whole, as an absolute path (or as given when
// the header has no folders).
std::string JoinedPath(const std::string& root, const std::string& relative);

// Reads a journal; nothing, with the reason in error, when the file cannot
// be read, is no journal, or is empty: its run or undo ended before its
// first line was whole (EmptyJournal).
std::optional<Journal> ReadJournal(const std::string& path, Error& error);
// Reads a journal as ReadJournal does, but keeps only where each act's
// line starts (Journal::indexed), for an undo to read its acts in batches.
std::optional<Journal> ReadJournalIndex(const std::string& path, Error& error);
// Reads the acts first to last (before last) of a journal read by its
// index, in their order, into acts; false when its file no longer holds them.
bool ReadIndexedActs(const Journal& journal, std::size_t first, std::size_t last,
                     std::vector<JournalAct>& acts);
// Reads only the header of a journal; nothing when ReadJournal would give none.
std::optional<JournalHeader> ReadJournalHeader(const std::string& path);

}  // namespace tolvane
