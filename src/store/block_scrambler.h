#pragma once

#include <string_view>

#include "store/memory_stream.h"

// Protected content (the scrambled script bundle, the profile) passes
// through this one routine both when it is written and when it is read back.

// Moves the whole content of source into target in blocks of 8 bytes. The
// output equals the input whatever the password, so the same call undoes
// itself. Afterwards target holds the bytes at position 0 and source is
// empty. When both name the same stream its content stays and its position
// returns to 0.
void ScrambleStream(TMemoryStream& source, TMemoryStream& target, std::string_view password);

// True when every byte of the stream's whole content is text: TAB, CR, any
// byte from 0x20 up, or an LF that directly follows a CR. An empty stream is
// text. The position is neither used nor changed.
bool IsPlainText(const TMemoryStream& stream);
