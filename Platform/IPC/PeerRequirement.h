// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::ipc {

// The outcome of checking the process at the other end of a socket.
struct PeerVerdict {
    bool admitted = false;
    pid_t pid = 0;              // 0 when the peer could not be identified at all
    std::string executable;     // the peer's executable as the kernel names it, when known
    std::string reason;         // why the peer was refused (empty when admitted)
    // Refused because the peer ended or hung up before it could be
    // checked, not for who it is: a listener that closes on us as we look
    // may well be the program we want, refusing us.
    bool gone = false;
};

// Who may be at the other end of a connection: a process of the same user
// whose executable is one of the named programs of one program folder, a
// folder that no other user can write to. This is what stands in for a code
// signature: only the user (or root) could have put those files there, so
// running one of them proves the peer is that program.
//
// The check, for a connected Unix stream socket:
//  1. SO_PEERCRED: the peer's uid must be our effective uid.
//  2. A pidfd for the peer: SO_PEERPIDFD where the kernel has it (Linux 6.5
//     and later: the very process that connected, even if its pid has been
//     reused since); only on a kernel without it, pidfd_open on the
//     credential's pid, taken at once after accept.
//  3. The peer's executable: stat of /proc/<pid>/exe, compared by device and
//     inode with each allowed program inside the folder. The link names the
//     file the process runs, not a path. Unless we are privileged, the
//     kernel lets us read it only when the process's real, effective and
//     saved ids are all ours and it is dumpable, so a set-user-id process
//     started by another user is refused here.
//     A peer started before an upgrade runs the program's former file, which
//     the package has since replaced (or removed): the kernel names it
//     "<folder>/<program> (deleted)". It is admitted as that program when the
//     link says exactly that, no file of that very name is the one it runs,
//     and the file passes the rules of step 5 for a program (a regular file
//     of root or ours, writable by nobody else, no set-id bit) on the file
//     system of the folder, which must still pass them too. So an older
//     application and newer agents, or an older and a newer agent, accept
//     each other until the older ones are restarted.
//  4. After reading it, the pidfd must still show a living process and the
//     socket must still be connected. A living process keeps its pid, so the
//     executable read in step 3 was that process's.
//  5. Each allowed program is found without following symbolic links: every
//     directory from the program folder down, and the program file, must be
//     owned by root or by us and be writable by neither group nor others,
//     and the program must not be set-user-id or set-group-id.
//
// Residual risk, accepted: the checks keep out other users and programs that
// are not ours; they are no boundary against other processes of the same
// user. Credentials are taken when the connection was made, so a checked
// peer that later executes another program, or hands its socket to another
// process (fork, descriptor passing), keeps talking with the identity it had;
// on a kernel without SO_PEERPIDFD, a peer that dies between connecting and
// step 2 after passing its socket on could have its pid reused by a genuine
// program. Only processes of the same user can do any of this, and they can
// as easily run a genuine program under a debugger or with a preloaded
// library.
class PeerRequirement {
public:
    // Admits no peer at all.
    PeerRequirement() = default;

    // `programs` are paths relative to `folder`, which must be absolute.
    // An empty list admits nobody.
    PeerRequirement(std::filesystem::path folder, std::vector<std::filesystem::path> programs);

    bool admitsNobody() const { return programs_.empty(); }
    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<std::filesystem::path>& programs() const { return programs_; }

    // Readable form for log lines: the folder and the allowed programs.
    std::string description() const;

    // Checks the peer of a connected Unix stream socket. Never throws.
    PeerVerdict check(int socket) const;

    friend bool operator==(const PeerRequirement&, const PeerRequirement&) = default;

private:
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> programs_;
};

} // namespace platform::ipc
