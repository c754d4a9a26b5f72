// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace platform {

// Gets the whole pages inside [begin, begin + bytes) ready to be written:
// mapped by the kernel in one call per piece rather than one fault per page
// as a first write would take them, and each read once, on the calling
// thread and on free threads beside it (see forEachAtOnce). Changes no byte.
//
// A page's first touch is dear where the machine is virtual: the kernel's
// fault and then the hypervisor's own for the page, tens of microseconds
// each, so a first write into 13 MB of fresh memory took 150–200 ms there,
// and 1–2 ms once this was done. False when the kernel could not map some
// piece (an older kernel, memory that is not all mapped); that piece is
// then not read either, since a read would map a private page to the
// shared zero page and the write after it would fault once more.
bool readyForWriting(void* begin, std::size_t bytes);

} // namespace platform
