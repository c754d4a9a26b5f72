// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Platform/Recording/MuxerWrites.h"

#include "Platform/Recording/gstreamer/GstPipelineParts.h"
#include "Platform/Recording/gstreamer/RecordingMuxer.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace platform::testing {

namespace {

// The writes that reach the file sink, placed as it places them: a byte
// segment moves the next write, each buffer follows the one before.
struct WriteLog {
    std::uint64_t position = 0;
    std::vector<std::pair<std::uint64_t, std::string>> writes;
};

// Runs on the pipeline's streaming thread for what is about to enter the file sink. It only copies
// and returns OK, so the recording goes on unchanged.
GstPadProbeReturn logWrite(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* log = static_cast<WriteLog*>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
            const GstSegment* segment = nullptr;
            gst_event_parse_segment(event, &segment);
            // Only a segment counted in bytes gives a place in the file; one in another format,
            // such as time, leaves the position alone.
            if (segment->format == GST_FORMAT_BYTES)
                log->position = segment->start;
        }
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    // The bytes are copied because the buffer belongs to the pipeline and may be reused once the
    // probe returns.
    std::string bytes(gst_buffer_get_size(buffer), '\0');
    gst_buffer_extract(buffer, 0, bytes.data(), bytes.size());
    log->writes.emplace_back(log->position, bytes);
    // A buffer of 8 bytes written at 100 puts the next one at 108, unless a byte segment comes
    // between them.
    log->position += bytes.size();
    return GST_PAD_PROBE_OK;
}

} // namespace

std::ostream& operator<<(std::ostream& out, FinishingMoment moment)
{
    switch (moment) {
    case FinishingMoment::notBegun:
        return out << "the finishing not begun";
    case FinishingMoment::indexSetAside:
        return out << "the first index set aside";
    case FinishingMoment::dataWidened:
        return out << "the first data box widened";
    case FinishingMoment::finalIndexHalfWritten:
        return out << "half the final index written";
    case FinishingMoment::finished:
        return out << "finished";
    }
    return out;
}

std::optional<MuxerWrites> MuxerWrites::record(const std::filesystem::path& folder, int frames)
{
    if (!gst::initialise()) {
        ADD_FAILURE() << "GStreamer does not start";
        return std::nullopt;
    }
    // The encoder as the recorder sets it; the muxer and the file sink are
    // the recorder's own.
    const std::string description = "videotestsrc pattern=ball num-buffers=" + std::to_string(frames)
                                  + " ! video/x-raw,width=64,height=48,framerate=30/1 ! videoconvert"
                                    " ! video/x-raw,format=I420 ! x264enc bitrate=200 key-int-max=60"
                                    " speed-preset=veryfast tune=zerolatency ! video/x-h264,profile=high"
                                    " ! queue name=encoded";
    GstElement* pipeline = gst::launch(description.c_str());
    if (pipeline == nullptr) {
        ADD_FAILURE() << "The test picture's encoder cannot be made";
        return std::nullopt;
    }
    // The probe gets a bare pointer to this log, so the log has to outlive the running pipeline.
    WriteLog log;
    std::optional<std::string> failure;
    try {
        const auto output = gst::addRecordingMuxer(pipeline, folder / "muxer-writes.mp4");
        // The lookup returns a reference of its own. It is given back before the link's result is
        // checked, so that the throw does not leak it.
        GstElement* encoded = gst_bin_get_by_name(GST_BIN(pipeline), "encoded");
        const bool linked = gst_element_link(encoded, output.muxer);
        gst_object_unref(encoded);
        if (!linked)
            throw gst::BuildError("encoder → muxer");
        GstPad* input = gst_element_get_static_pad(output.file, "sink");
        // The probe is in place before the pipeline plays; otherwise the first segment and writes
        // could pass unseen and later positions would be wrong. Both events and buffers are asked
        // for, as a position needs the two together.
        gst_pad_add_probe(input,
                          static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                          logWrite, &log, nullptr);
        gst_object_unref(input);
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        GstBus* bus = gst_element_get_bus(pipeline);
        // The end-of-stream message comes once the sink has taken everything, the muxer's
        // finishing included. The default 45 frames make a second and a half of picture, so a
        // minute is ample, and the limit keeps a stuck pipeline from hanging the tests.
        GstMessage* end = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (end == nullptr)
            failure = "The recording did not end within a minute";
        else if (GST_MESSAGE_TYPE(end) == GST_MESSAGE_ERROR)
            failure = "The recording failed: " + gst::messageText(end);
        if (end != nullptr)
            gst_message_unref(end);
        gst_object_unref(bus);
    } catch (const gst::BuildError& error) {
        failure = std::string("The recorder's muxer cannot be made: ") + error.what();
    }
    // Success and failure both pass here. Going to the null state stops the streaming threads, so
    // the log can be read afterwards without a lock.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (failure) {
        ADD_FAILURE() << *failure;
        return std::nullopt;
    }

    MuxerWrites recorded;
    for (auto& [at, bytes] : log.writes)
        recorded.writes_.push_back({at, std::move(bytes)});
    // The finishing: a write into the type of the first index, then the
    // first data box's header, then the final index.
    const auto& writes = recorded.writes_;
    // A box begins with a 32-bit size and then its four-letter type, so the type is at bytes 4 to
    // 7 of the write.
    const auto firstIndex = std::find_if(writes.begin(), writes.end(), [](const Write& write) {
        return write.bytes.size() >= 8 && write.bytes.compare(4, 4, "moov") == 0;
    });
    // The finishing begins with a write aimed at the type of that index: for an index at 5000, the
    // write at 5004. The search starts after the index itself and is skipped when there is none.
    const auto renamed = firstIndex == writes.end()
                           ? writes.end()
                           : std::find_if(firstIndex + 1, writes.end(),
                                          [&](const Write& write) { return write.at == firstIndex->at + 4; });
    // Exactly three writes must remain from the rename on, the last of them a whole index. fileAt
    // counts on this, so any other sequence fails here instead of giving wrong file contents
    // later.
    if (renamed == writes.end() || writes.end() - renamed != 3 || writes.back().bytes.compare(4, 4, "moov") != 0) {
        ADD_FAILURE() << "The muxer's finishing is not the one known: " << writes.size() << " writes";
        return std::nullopt;
    }
    recorded.finishingBegins_ = static_cast<std::size_t>(renamed - writes.begin());
    return recorded;
}

// Replays the recorded writes in order into an empty string: all those before the finishing, then
// as many of its three as the moment calls for. Nothing is read from the disk, so the moments can
// be asked for in any order.
std::string MuxerWrites::fileAt(FinishingMoment moment) const
{
    // The whole writes of the finishing by then, and how much of the next.
    std::size_t whole = 0;
    double ofTheNext = 0;
    switch (moment) {
    case FinishingMoment::notBegun:
        break;
    case FinishingMoment::indexSetAside:
        whole = 1;
        break;
    case FinishingMoment::dataWidened:
        whole = 2;
        break;
    case FinishingMoment::finalIndexHalfWritten:
        whole = 2;
        ofTheNext = 0.5;
        break;
    case FinishingMoment::finished:
        whole = 3;
        break;
    }
    std::string file;
    // Acts as a write to a file does: a gap or a longer end is filled with zeros first, then the
    // bytes there are replaced. Four bytes at 8 in a file of 10 make it 12 long, while a write
    // inside the file leaves its length alone.
    const auto apply = [&file](const Write& write, std::size_t length) {
        if (file.size() < write.at + length)
            file.resize(write.at + length, '\0');
        file.replace(write.at, length, write.bytes, 0, length);
    };
    // If the finishing begins at write 20, dataWidened applies writes 0 to 21, and the final index
    // is write 22.
    for (std::size_t index = 0; index < finishingBegins_ + whole; ++index)
        apply(writes_[index], writes_[index].bytes.size());
    if (ofTheNext > 0) {
        const Write& next = writes_[finishingBegins_ + whole];
        // Half is rounded down, so an index of 101 bytes leaves its first 50. Its header then
        // promises more bytes than the file holds.
        apply(next, static_cast<std::size_t>(next.bytes.size() * ofTheNext));
    }
    return file;
}

} // namespace platform::testing
