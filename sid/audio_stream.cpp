// Audio stream: not built yet; the shell already stops it in its place.
#include "sid/audio_stream.h"

namespace sid {

void streamStop() {}

}  // namespace sid
