// The shared empty instrument and sample, which every instrument number and keymap entry that
// points at nothing resolves to. Built on first use and never written afterwards.
#include "module/xm_song.h"

XmInstrument* XmEmptyInstrument() {
    static XmInstrument empty = [] {
        XmInstrument ins;
        for (XmSample*& s : ins.samples) s = XmEmptySample();
        return ins;
    }();
    return &empty;
}

XmSample* XmEmptySample() {
    static XmSample empty;
    return &empty;
}
