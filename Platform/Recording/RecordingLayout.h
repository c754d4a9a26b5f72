// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Recording/Mp4BoxReader.h"

#include <optional>

// What a recording's boxes say, as the recorder's muxer lays them out.
//
// While it records, the muxer writes the pictures of the first fragment in
// a data box (`mdat`), then an index (`moov`) that lists them, then each
// later fragment's pictures in a data box of its own followed by the box
// that lists them (`moof`), each with its place in the file. So a file
// plays as soon as it holds a whole index that lists a sample, whatever
// came after it.
//
// At the stop the muxer finishes the file in place: it renames that first
// index (to `hoov`) so players pass it by, widens the first data box over
// everything after it (index and fragments alike), and appends the final
// index, which lists every sample. A file whose finishing was cut short
// (a kill, a power cut) holds every fragment but no index a player reads;
// putting the first index back and ending the first data box where it
// began again gives back the file as it was before the finishing began.
//
// Whatever a file's bytes, reading it takes time in proportion to its size:
// boxes nested much deeper than a recording's are not followed, and the
// boxes after the candidates for the set-aside index are read no more often
// in all than the data box could hold boxes, and a few thousand more.
namespace platform::mp4 {

// Whether a whole `moov` at the top of the file lists at least one sample.
bool playsAsIs(const FileBytes& bytes);

// Whether nothing was recorded into the file: empty, or boxes that hold no
// sample (a file type, an index, an empty data box), read to the end. A
// file whose boxes cannot be read to the end may hold samples.
bool holdsNothingRecorded(const FileBytes& bytes);

// The file as it was before its finishing began, when the finishing was cut
// short and the file plays once its first index is put back; nothing for
// any other file. It is the file's bytes with a few changed in place (its
// changes(): the index's name, and the data box's header when the box was
// widened) and, when a final index was left half written, a shorter end.
std::optional<FileBytes> asBeforeItsFinishing(const FileBytes& bytes);

} // namespace platform::mp4
