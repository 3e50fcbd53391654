// The one shell state record.
#include "content/shell_state.h"

namespace content {
namespace {
ShellState state;
}

ShellState& shellState() { return state; }
void resetShellState() { state = ShellState{}; }

}  // namespace content
