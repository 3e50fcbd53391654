// Audio stream: not built yet; the player already starts and stops it in its place.
#include "sid/audio_stream.h"

namespace sid {

void streamStart() {}
void streamResume() {}
void streamStop() {}

}  // namespace sid
