// Notes pair switch: the new index and text of a rebuild take the old pair's place as one.
// Both new files, complete and synced under hidden temporary names, are named in a journal
// (".NAME.PAIR" beside the pair) before either is renamed, so that a switch a kill stopped
// midway is completed by the next open of the pair or the next rebuild there; the hidden
// temporaries that killed rebuilds leave behind are removed by the next rebuild.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorin {

class FileFaults;

// Where a pair lies: its host directory and its base file name ("/a/b", "MINE").
struct PairPlace {
  std::string dir;
  std::string name;
};
// The place of the pair a file belongs to: "/a/b/MINE.TAB" -> {"/a/b", "MINE"}.
PairPlace PlaceOf(const std::string& path);

// The directory's lock, held while a writer of the notes files makes or moves its hidden
// files there, so that no other process completes a switch under it or takes its
// temporaries for those of a killed rebuild. Waits for a holder in another process.
class PairLock {
 public:
  explicit PairLock(const std::string& dir);
  ~PairLock();
  PairLock(const PairLock&) = delete;
  PairLock& operator=(const PairLock&) = delete;

 private:
  int fd_ = -1;
};

// Completes a switch left pending at the place: each temporary that the journal names and
// that is still there is renamed over its target, then the journal is removed. True when
// no switch is pending any more (none was, or it is completed); false when one is and
// could not be completed, in which case the pair must not be read. Takes the directory's
// lock unless the caller holds it.
bool CompletePendingSwitch(const PairPlace& place, const FileFaults* faults, bool locked = false);

// Renames each prepared temporary over its target (both in place.dir) as one switch: the
// journal first, then the renames, then the journal removed. The caller holds the lock. 0,
// or the errno of the failure: a failure before the first rename removes the temporaries
// and leaves the old files; one after it leaves the journal for the next open to complete.
int SwitchPair(const PairPlace& place,
               const std::vector<std::pair<std::string, std::string>>& temp_to_target,
               const FileFaults* faults);

// Removes the hidden temporaries that earlier writers of the pair left at its place: the
// names that a replacement of NAME.TAB, NAME.NOT, NAME.BAK or of the journal takes
// (".NAME.TAB.1a2b3c"), and nothing else. The caller holds the lock, so that none of them
// belongs to a running writer. Gives how many went.
int RemoveStaleTemporaries(const PairPlace& place, const FileFaults* faults);

}  // namespace quorin
