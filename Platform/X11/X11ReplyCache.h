// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11PropertyValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <xcb/xcb.h>

namespace platform {

// The server's answers about windows, kept for as long as nothing the server
// has said since could have changed them, so that asking again while the
// desktop rests costs no round trip: properties, a window's attributes, its
// size, and where it lies on the root. Whether anything changed comes from a
// Source, which numbers the server's word about the windows it hears of
// (see X11ChangeWatch); an answer is kept under the number it was asked at
// and serves only while that number stands. Windows the source does not
// hear of are always asked afresh.
//
// A connection that has one (X11Connection::useReplyCache) answers from it in
// every property read (X11Properties, X11PropertyBatch) and every read of a
// client window (X11ClientReader). Every member may be called from any
// thread.
class X11ReplyCache {
public:
    class Source {
    public:
        virtual ~Source() = default;
        // The number that stands now, when the source hears of every change
        // to this window; nothing when it does not, or cannot tell.
        virtual std::optional<std::uint64_t> generationFor(xcb_window_t window) = 0;
    };

    // What a read found: the answer kept, or the number under which to keep
    // the answer the server is about to give (none: not to be kept).
    template <class Answer>
    struct Lookup {
        std::optional<Answer> kept;
        std::optional<std::uint64_t> ticket;
    };

    explicit X11ReplyCache(std::shared_ptr<Source> source) : source_(std::move(source)) {}
    X11ReplyCache(const X11ReplyCache&) = delete;
    X11ReplyCache& operator=(const X11ReplyCache&) = delete;

    std::optional<std::uint64_t> generationFor(xcb_window_t window) { return source_->generationFor(window); }

    // A property's answer is its value, or nothing when the window has no
    // such property.
    Lookup<std::optional<X11PropertyValue>> property(xcb_window_t window, xcb_atom_t atom);
    void keepProperty(std::uint64_t ticket, xcb_window_t window, xcb_atom_t atom,
                      const std::optional<X11PropertyValue>& value);

    Lookup<xcb_get_window_attributes_reply_t> attributes(xcb_window_t window);
    void keepAttributes(std::uint64_t ticket, xcb_window_t window, const xcb_get_window_attributes_reply_t& reply);
    Lookup<xcb_get_geometry_reply_t> geometry(xcb_window_t window);
    void keepGeometry(std::uint64_t ticket, xcb_window_t window, const xcb_get_geometry_reply_t& reply);
    // The window's origin in root coordinates.
    Lookup<xcb_translate_coordinates_reply_t> position(xcb_window_t window);
    void keepPosition(std::uint64_t ticket, xcb_window_t window, const xcb_translate_coordinates_reply_t& reply);

private:
    template <class Answer, class Key>
    Lookup<Answer> find(xcb_window_t window, const std::map<Key, Answer>& answers, const Key& key);
    template <class Answer, class Key>
    void keep(std::uint64_t ticket, std::map<Key, Answer>& answers, const Key& key, const Answer& answer);
    // With the lock held: forgets every answer of an earlier number.
    void moveTo(std::uint64_t generation);

    const std::shared_ptr<Source> source_;
    std::mutex mutex_;
    std::uint64_t generation_ = 0;
    std::map<std::pair<xcb_window_t, xcb_atom_t>, std::optional<X11PropertyValue>> properties_;
    std::map<xcb_window_t, xcb_get_window_attributes_reply_t> attributes_;
    std::map<xcb_window_t, xcb_get_geometry_reply_t> geometries_;
    std::map<xcb_window_t, xcb_translate_coordinates_reply_t> positions_;
};

} // namespace platform
