// The one shell state record.
#include "app/shell_state.h"

namespace app {
namespace {
ShellState state;
}

ShellState& shellState() { return state; }
void resetShellState() { state = ShellState{}; }

}  // namespace app
