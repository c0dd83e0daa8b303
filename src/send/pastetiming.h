// The timing of the paste keystroke. Plain constants, so that programs
// without Qt (the Windows backend's test under Wine) type it the same way.
#pragma once

namespace send {

// Pause after Ctrl goes down, and again after V comes up, in milliseconds.
constexpr int kPastePauseMs = 111;

} // namespace send
