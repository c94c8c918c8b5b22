#pragma once
// The device's file system on the host.
//
// Class code names files by logical paths as the device does: rooted at "\",
// with '\' (or '/') between the components, and without regard to ASCII
// case. Only two roots exist here:
//   "\Program Files"  the host folder in NIGHTFOLD_PROGRAM_FILES when that is
//                     set, else $XDG_DATA_HOME (default ~/.local/share);
//                     not created when missing, as on the device.
//   "\temp"           a per-user folder "nightfold-<uid>" in $TMPDIR (default
//                     /tmp), made (mode 0700) on first use.
// Every other root is refused, and so is every path that is not rooted or
// that could leave its root: an empty component (doubled or trailing
// separator), a component made of dots and blanks only (".", "..", "...",
// ". ."), a component with a ':' (drive letters, streams) and any NUL byte.
// A refused path behaves as a missing file. Names reach the file system from
// data files (resource and record-store names), so none may reach outside.
//
// Each component is matched against the entries of its host folder without
// regard to ASCII case (an entry of exactly that spelling is preferred); a
// component that does not exist yet keeps the spelling given, so a new file
// or folder is created with the name as given. Bytes above 0x7F are compared
// as they are.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The logical Program Files folder, "\Program Files" (the platform's answer
// to the special-folder query).
const char* programFilesFolder();

// The host folder that stands for "\Program Files" (as above); nothing when
// neither variable nor HOME names one.
std::optional<std::string> programFilesHostFolder();

// The host path of a logical path, resolved as above; nothing when refused
// or when a folder on the way does not exist. The last component need not
// exist.
std::optional<std::string> hostPath(std::string_view logicalPath);

// fopen of a logical path; null when the path is refused, names a folder or
// fopen fails.
FILE* fopenLogical(std::string_view logicalPath, const char* mode);

// Creates the folder (its parent must exist); true when it exists afterwards.
bool makeFolderLogical(std::string_view logicalPath);

// Removes the file; true when it was removed.
bool removeLogical(std::string_view logicalPath);

// Replaces the whole contents of a file in one step: the bytes go to a
// temporary file beside it (its name followed by kReplacementSuffix), which
// is flushed to the disk, closed and renamed over the file. Whatever happens
// on the way (a full disk, a crash, a folder standing in the file's place),
// the file holds either its old or its new contents. False when any step
// fails; the temporary file is then removed. A refused path fails the same
// way. A temporary file left by a crash is simply overwritten next time.
//
// The file keeps what its permissions say: the new contents get the old
// file's mode (and, where the user may give it, its owner), and a file that
// this process may not write is left as it is and the replace fails, though
// its folder would let the rename through. A symbolic link stays a link:
// the file it names is replaced, beside that file; a link that names
// nothing fails.
inline constexpr const char* kReplacementSuffix = ".new";
bool replaceFileLogical(std::string_view logicalPath, const void* data, size_t size);

// The last file operation of this thread that failed (fopenLogical,
// replaceFileLogical): the host path it worked on (the logical path when it
// was refused) and the errno that stopped it; an empty path and 0 when none
// failed since clearLastFileFailure. Meant for the lines that tell a user
// which file failed and why (a permission, a full disk).
struct FileFailure {
  std::string path;
  int error = 0;
};
const FileFailure& lastFileFailure();
void clearLastFileFailure();

}  // namespace platform
