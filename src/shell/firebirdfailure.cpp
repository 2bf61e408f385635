/*
 * Reads a Firebird status vector: errorCodes walks its tagged entries and keeps the error codes
 * that come before the first warning, and failureOf matches those codes against fixed groups tried
 * in a fixed order, returning the first kind that matches.
 */
#include "shell/firebirdfailure.h"

#include <algorithm>

namespace orbqz {

std::vector<ISC_STATUS> errorCodes(const ISC_STATUS *status)
{
    std::vector<ISC_STATUS> codes;
    const ISC_STATUS *p = status;
    // Each entry is a tag followed by its arguments, so p must skip exactly those arguments to
    // land on the next tag.
    while (*p != isc_arg_end) {
        switch (*p++) {
        case isc_arg_gds:
            // A zero code is left out, but its slot is still stepped over.
            if (*p != 0)
                codes.push_back(*p);
            ++p;
            break;
        case isc_arg_cstring: // a length and a pointer
            p += 2;
            break;
        case isc_arg_warning: // warnings come after every error
            return codes;
        default: // a number, a text, an SQL state or an operating system's code: one argument
            ++p;
            break;
        }
    }
    return codes;
}

DatabaseFailure failureOf(const ISC_STATUS *status)
{
    const std::vector<ISC_STATUS> codes = errorCodes(status);
    const auto any = [&codes](std::initializer_list<ISC_STATUS> wanted) {
        return std::any_of(codes.begin(), codes.end(),
                           [&wanted](ISC_STATUS c) { return std::find(wanted.begin(), wanted.end(), c) != wanted.end(); });
    };
    // The order decides ties: codes holding both a deadlock and a lock time-out give LockTimeout.
    if (any({isc_network_error, isc_net_read_err, isc_net_write_err, isc_net_connect_err, isc_net_connect_listen_err,
             isc_lost_db_connection, isc_conn_lost, isc_att_shutdown, isc_shutdown, isc_shutinprog, isc_net_server_shutdown}))
        return DatabaseFailure::ConnectionLost;
    if (any({isc_cancelled}))
        return DatabaseFailure::Cancelled;
    if (any({isc_lock_timeout}))
        return DatabaseFailure::LockTimeout;
    if (any({isc_update_conflict}))
        return DatabaseFailure::UpdateConflict;
    if (any({isc_lock_conflict}))
        return DatabaseFailure::LockConflict;
    if (any({isc_deadlock}))
        return DatabaseFailure::Deadlock;
    return DatabaseFailure::Other;
}

} // namespace orbqz
