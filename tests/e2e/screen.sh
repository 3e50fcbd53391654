# Reading the virtual screen, shared by the end-to-end scripts of both platforms. Sourced.
#   pixel X Y    the screen's colour at (X, Y) as three 0..255 values
#   in_intro     the intro loop's blue gradient is at the top, which the noise bands never keep
#                for long
#   in_reader    no gradient, and a still corner where the closing noise changes every pass (keys
#                pressed before it, during the noise, are not read)
#   moving       the screen changes within half a second

pixel() {
    xwd -root -silent | convert xwd:- -crop "1x1+$1+$2" -depth 8 \
        -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}

in_intro() {
    local r g b
    read -r r g b < <(pixel 400 1)
    [ "$r" -lt 16 ] && [ "$g" -lt 16 ] && [ "$b" -gt 128 ]
}

corner() { xwd -root -silent | convert xwd:- -crop 40x40+0+0 -depth 8 rgb:- | md5sum; }

in_reader() {
    local a
    in_intro && return 1
    a=$(corner)
    sleep 0.3
    [ "$a" = "$(corner)" ] && ! in_intro
}

moving() {
    local a
    a=$(xwd -root -silent | md5sum)
    sleep 0.5
    [ "$a" != "$(xwd -root -silent | md5sum)" ]
}
