// Song control: not built yet; the reader already starts, stops and releases songs through it.
#include "module/song_control.h"

int PlayModuleSong(int) { return 0; }
bool XmPlay() { return false; }
bool XmStop() { return false; }
bool XmFree() { return false; }
int XmChannelCount() { return 0; }
uint16_t XmChannelNote(int) { return 0; }
