#pragma once

// The journal of a run or an undo, whole: what it records, its lines and
// their reader, its writer, and the folder the journals are kept in.
#include "run/journal/journal_folder.h"
#include "run/journal/journal_lines.h"
#include "run/journal/journal_record.h"
#include "run/journal/journal_writer.h"
