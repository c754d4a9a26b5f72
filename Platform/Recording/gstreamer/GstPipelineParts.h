// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/gst.h>

#include <stdexcept>
#include <string>

namespace platform::gst {

// Why a pipeline could not be built: `what` names the element or link.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Initialises GStreamer once per process; false when it cannot start.
bool initialise();

// Makes an element of `factory` inside `bin`; BuildError naming the factory
// when it is not installed.
GstElement* addElement(GstElement* bin, const char* factory, const char* name = nullptr);
// A capsfilter with the caps of `description`.
GstElement* addCapsFilter(GstElement* bin, const char* description);
// Loads the plugin that holds `factory`, so that making its first element
// does not wait for it; false when it is not installed.
bool loadPlugin(const char* factory);
// Links the elements in order; BuildError naming the pair that refused.
void linkChain(std::initializer_list<GstElement*> elements);

// A pipeline from its gst-launch description; null when an element is
// missing or the description does not parse.
GstElement* launch(const char* description);

// The text of an error or warning message.
std::string messageText(GstMessage* message);

} // namespace platform::gst
