// The names of the PC keys by set-1 scan code (extended keys add 128), upper
// case; the screens that list key bindings show them in their own forms.
#pragma once

// The key's name, or null for a code that names no key (any code outside 0..255 too).
const char* pc_key_name(int code);
