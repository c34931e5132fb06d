// In the browser the save folder is a file system in memory, mirrored to the browser's own storage.
// After each committed transaction the mirror is brought up to date; on the desktop this does
// nothing.
#pragma once

namespace bw {

// Called once a transaction of the progress file has committed.
void PersistCommittedSave();

// True in a browser tab that found the save in use by another tab of the site (web/pre.js): the
// tab plays on, and what it commits stays in its memory. Always false on the desktop.
bool SaveHeldByAnotherTab();

// The journal mode a progress file asks for: the write-ahead log on the desktop; a rollback
// journal in the browser, whose file system has no shared memory for the log's index.
const char* ProgressJournalMode();

}  // namespace bw
