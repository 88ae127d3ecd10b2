/*
 * Gives the one process-wide RequestState, built on first use and kept until exit.
 */
#include "bridge/request_state.h"

namespace bridge {

RequestState& requestState() {
  static RequestState state;
  return state;
}

}  // namespace bridge
