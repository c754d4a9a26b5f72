// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/gstreamer/GstPipelineParts.h"

#include <mutex>

namespace platform::gst {

// Wraps the GStreamer calls that build a pipeline, turning a missing element or refused link into
// a BuildError, and a failed load or launch into false or null. Initialisation must succeed before
// the rest is used. Elements are put into their bin first and linked afterwards.
bool initialise()
{
    static std::once_flag once;
    static bool ready = false;
    // Threads arriving together wait here until the one attempt ends; a failed attempt is not
    // repeated.
    std::call_once(once, [] { ready = gst_init_check(nullptr, nullptr, nullptr); });
    return ready;
}

GstElement* addElement(GstElement* bin, const char* factory, const char* name)
{
    GstElement* element = gst_element_factory_make(factory, name);
    if (element == nullptr)
        throw BuildError(factory);
    // The bin takes over the new element's floating reference, so callers borrow the pointer and
    // must not unref it.
    gst_bin_add(GST_BIN(bin), element);
    return element;
}

bool loadPlugin(const char* factory)
{
    GstElementFactory* found = gst_element_factory_find(factory);
    if (found == nullptr)
        return false;
    GstPluginFeature* loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(found));
    gst_object_unref(found);
    if (loaded == nullptr)
        return false;
    gst_object_unref(loaded);
    return true;
}

GstElement* addCapsFilter(GstElement* bin, const char* description)
{
    GstElement* filter = addElement(bin, "capsfilter");
    GstCaps* caps = gst_caps_from_string(description);
    g_object_set(filter, "caps", caps, nullptr);
    // The filter holds its own reference to the caps by now.
    gst_caps_unref(caps);
    return filter;
}

void linkChain(std::initializer_list<GstElement*> elements)
{
    GstElement* previous = nullptr;
    for (GstElement* element : elements) {
        // For {a, b, c} this links a to b, then b to c; if the second link fails, the first stays.
        if (previous && !gst_element_link(previous, element)) {
            gchar* from = gst_element_get_name(previous);
            gchar* to = gst_element_get_name(element);
            std::string pair = std::string(from) + " → " + to;
            g_free(from);
            g_free(to);
            throw BuildError(pair);
        }
        previous = element;
    }
}

std::string messageText(GstMessage* message)
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
        gst_message_parse_error(message, &error, &debug);
    else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_WARNING)
        gst_message_parse_warning(message, &error, &debug);
    // Other message types leave the error null and get the fallback text.
    std::string text = error ? error->message : "Unknown GStreamer error";
    if (error)
        g_error_free(error);
    g_free(debug);
    return text;
}

GstElement* launch(const char* description)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description, &error);
    // Parsing can set an error and still return a partial pipeline, which is dropped.
    if (!pipeline || error) {
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

} // namespace platform::gst
