// Optional call log: when ZD_UIF_LOG names a file, each call appends one
// line "ordinal name result". Nothing of the exchanged data is written, so
// no password value can reach the log.
#pragma once

namespace uif {

void LogCall(int ordinal, const char* name, long result);

} // namespace uif
