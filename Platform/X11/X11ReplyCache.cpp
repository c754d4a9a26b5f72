// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11ReplyCache.h"

namespace platform {

// Keeps server answers in four maps that share one mutex and one generation number. A lookup gets
// the current number from the source and returns either the kept answer or that number as a
// ticket. The caller then asks the server and hands the answer back with the ticket, and it is
// stored only if the number still stands. The number only rises, and each rise empties all four
// maps.
void X11ReplyCache::moveTo(std::uint64_t generation)
{
    if (generation == generation_)
        return;
    generation_ = generation;
    properties_.clear();
    attributes_.clear();
    geometries_.clear();
    positions_.clear();
}

// The number is asked before the lock is taken: the source may wait on the
// server while it follows a new window.
template <class Answer, class Key>
X11ReplyCache::Lookup<Answer> X11ReplyCache::find(xcb_window_t window, const std::map<Key, Answer>& answers,
                                                  const Key& key)
{
    const auto generation = source_->generationFor(window);
    // With neither answer nor ticket, the caller asks the server and keeps nothing.
    if (!generation)
        return {};
    std::lock_guard lock(mutex_);
    // Another thread may have moved the cache on before the lock was taken. Holding 7 when the
    // cache is at 8, moving back would throw away newer answers.
    if (*generation < generation_)
        return {};
    // This must come before the search: `answers` is one of the maps it clears, so a hit belongs
    // to the current number.
    moveTo(*generation);
    const auto found = answers.find(key);
    // The answer is copied out under the lock, since another thread may clear the map right after.
    if (found != answers.end())
        return {found->second, std::nullopt};
    return {std::nullopt, generation};
}

// An answer asked at an earlier number may already be out of date: dropped.
template <class Answer, class Key>
void X11ReplyCache::keep(std::uint64_t ticket, std::map<Key, Answer>& answers, const Key& key, const Answer& answer)
{
    std::lock_guard lock(mutex_);
    if (ticket != generation_)
        return;
    // Two threads can miss the same key under one number; the later answer replaces the earlier.
    answers.insert_or_assign(key, answer);
}

X11ReplyCache::Lookup<std::optional<X11PropertyValue>> X11ReplyCache::property(xcb_window_t window, xcb_atom_t atom)
{
    return find(window, properties_, std::pair{window, atom});
}

void X11ReplyCache::keepProperty(std::uint64_t ticket, xcb_window_t window, xcb_atom_t atom,
                                 const std::optional<X11PropertyValue>& value)
{
    keep(ticket, properties_, std::pair{window, atom}, value);
}

X11ReplyCache::Lookup<xcb_get_window_attributes_reply_t> X11ReplyCache::attributes(xcb_window_t window)
{
    return find(window, attributes_, window);
}

void X11ReplyCache::keepAttributes(std::uint64_t ticket, xcb_window_t window,
                                   const xcb_get_window_attributes_reply_t& reply)
{
    keep(ticket, attributes_, window, reply);
}

X11ReplyCache::Lookup<xcb_get_geometry_reply_t> X11ReplyCache::geometry(xcb_window_t window)
{
    return find(window, geometries_, window);
}

void X11ReplyCache::keepGeometry(std::uint64_t ticket, xcb_window_t window, const xcb_get_geometry_reply_t& reply)
{
    keep(ticket, geometries_, window, reply);
}

X11ReplyCache::Lookup<xcb_translate_coordinates_reply_t> X11ReplyCache::position(xcb_window_t window)
{
    return find(window, positions_, window);
}

void X11ReplyCache::keepPosition(std::uint64_t ticket, xcb_window_t window,
                                 const xcb_translate_coordinates_reply_t& reply)
{
    keep(ticket, positions_, window, reply);
}

} // namespace platform
