/*
 * Turns what libproc2 reports into ProcessRecord values, for the whole machine or for one pid.
 * Each read asks the library for the same fixed set of items, gets one stack of values per process
 * and copies that stack into a record. The library handle is opened once, in the constructor, and
 * shared by both reads; when opening fails it is null and both return nothing.
 */
#include "Platform/ProcessTable/linux/LibprocProcessTable.h"

#include "Platform/ProcessTable/ProcessName.h"

#include <libproc2/pids.h>

#include <unistd.h>

namespace platform {
namespace {

// The order of the items is the order of the values in each stack.
enum Item { pid, euid, euser, command, arguments, state, ticks, resident, shared, began, itemCount };

// PIDS_VAL uses the enum value as an index into the stack, so a new item goes at the same place in
// both lists, before itemCount.
enum pids_item items[itemCount] = {PIDS_ID_PID,   PIDS_ID_EUID,  PIDS_ID_EUSER, PIDS_CMD,     PIDS_CMDLINE_V,
                                   PIDS_STATE,    PIDS_TICS_ALL, PIDS_MEM_RES,  PIDS_MEM_SHR, PIDS_TICS_BEGAN};

ProcessRecord recordOf(pids_stack* stack)
{
    ProcessRecord record;
    record.identity.pid = PIDS_VAL(pid, s_int, stack, info);
    record.identity.startTicks = PIDS_VAL(began, ull_int, stack, info);
    record.effectiveUser = PIDS_VAL(euid, u_int, stack, info);
    const char* user = PIDS_VAL(euser, str, stack, info);
    record.userName = user != nullptr && *user != '\0' ? user : std::to_string(record.effectiveUser);
    const char* kernelName = PIDS_VAL(command, str, stack, info);
    char** argv = PIDS_VAL(arguments, strv, stack, info);
    const char* first = argv != nullptr && argv[0] != nullptr ? argv[0] : "";
    record.name = processDisplayName(kernelName != nullptr ? kernelName : "", first);
    record.state = static_cast<char>(PIDS_VAL(state, s_ch, stack, info));
    record.cpuTicks = PIDS_VAL(ticks, ull_int, stack, info);
    const unsigned long residentKiB = PIDS_VAL(resident, ul_int, stack, info);
    const unsigned long sharedKiB = PIDS_VAL(shared, ul_int, stack, info);
    // Both figures are unsigned KiB, so a shared size above the resident one would wrap to a huge
    // number without the test. For example, 9000 resident and 3000 shared give 6000 * 1024 =
    // 6144000 bytes.
    record.memoryBytes = residentKiB > sharedKiB ? (residentKiB - sharedKiB) * 1024ULL : 0;
    return record;
}

} // namespace

LibprocProcessTable::LibprocProcessTable()
{
    if (procps_pids_new(&info_, items, itemCount) < 0)
        info_ = nullptr;
}

LibprocProcessTable::~LibprocProcessTable()
{
    if (info_ != nullptr)
        procps_pids_unref(&info_);
}

std::optional<std::vector<ProcessRecord>> LibprocProcessTable::listProcesses()
{
    if (info_ == nullptr)
        return std::nullopt;
    // The fetched block belongs to info_ and is reused by later calls, so its values are copied
    // into records before returning and it is not freed here.
    pids_fetch* fetched = procps_pids_reap(info_, PIDS_FETCH_TASKS_ONLY);
    if (fetched == nullptr)
        return std::nullopt;
    std::vector<ProcessRecord> records;
    records.reserve(static_cast<std::size_t>(fetched->counts->total));
    for (int index = 0; index < fetched->counts->total; ++index)
        records.push_back(recordOf(fetched->stacks[index]));
    return records;
}

std::optional<ProcessRecord> LibprocProcessTable::readProcess(pid_t processID)
{
    if (info_ == nullptr || processID <= 0)
        return std::nullopt;
    unsigned wanted = static_cast<unsigned>(processID);
    pids_fetch* fetched = procps_pids_select(info_, &wanted, 1, PIDS_SELECT_PID);
    // stacks[0] may be read only when the count is at least 1; a process that has ended leaves it
    // at 0.
    if (fetched == nullptr || fetched->counts->total < 1)
        return std::nullopt;
    return recordOf(fetched->stacks[0]);
}

double LibprocProcessTable::ticksPerSecond() const
{
    const long hertz = sysconf(_SC_CLK_TCK);
    return hertz > 0 ? static_cast<double>(hertz) : 100.0;
}

unsigned LibprocProcessTable::coreCount() const
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1U;
}

} // namespace platform
