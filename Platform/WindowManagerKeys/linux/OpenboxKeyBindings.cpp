// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/linux/OpenboxKeyBindings.h"

#include "Platform/Foundation/Files/FileWriteTarget.h"
#include "Platform/WindowManagerKeys/linux/KeyBindingText.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Reads and changes the keybind elements of openbox's XML configuration through libxml2. A query
// parses the file afresh, picks the keys whose chord is among those asked about, and names each by
// a place made of the file and the key text; reading or setting a value takes such a place apart
// again. A write groups its changes by file, edits the parsed tree, replaces the whole file
// atomically, and then has openbox reconfigure if that is the file it reads. The mutex is held
// while files are read and written, so each read, edit and write runs as one step within this
// object.
struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

// Also the answer for a place that does not parse as one of ours, in value and setValues.
const SystemSettingError notRunning{SystemSettingError::Kind::notAvailable,
                                    "openbox's shortcuts are not available: openbox does not run here."};

SystemSettingError refusedFile(const fs::path& file, const std::string& why)
{
    return {SystemSettingError::Kind::refused,
            "openbox's shortcuts in " + file.string() + " cannot be changed: " + why + "."};
}

bool named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Accepts null, so that callers can pass a sibling or last child that may not exist.
bool blank(const xmlNode* node) { return node != nullptr && node->type == XML_TEXT_NODE && xmlIsBlankNode(node); }

// The node returned belongs to the document and must not outlive it. Only the first keyboard
// section counts.
xmlNode* keyboardOf(xmlDoc* document)
{
    xmlNode* root = xmlDocGetRootElement(document);
    if (root == nullptr)
        return nullptr;
    for (xmlNode* child = root->children; child != nullptr; child = child->next) {
        if (named(child, "keyboard"))
            return child;
    }
    return nullptr;
}

// A keybind without the attribute gives an empty text, the same as an empty key. xmlGetProp
// returns a copy, which has to be freed here.
std::string keyOf(xmlNode* keybind)
{
    xmlChar* key = xmlGetProp(keybind, reinterpret_cast<const xmlChar*>("key"));
    std::string text = key != nullptr ? reinterpret_cast<const char*>(key) : "";
    xmlFree(key);
    return text;
}

// Dumped without added formatting, so the text can later be given back to replaceKeybinds as it
// stood. The content belongs to the buffer and is copied before the buffer is freed.
std::string xmlOf(xmlDoc* document, xmlNode* node)
{
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, document, node, 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// Calls `visit(keybind, key)` for every keybind of the keyboard section, in
// document order.
template <typename Visit>
void forEachKeybind(xmlDoc* document, Visit&& visit)
{
    xmlNode* keyboard = keyboardOf(document);
    // The next sibling is read after the visit, so a visitor must not unlink or free the node it
    // is given.
    for (xmlNode* child = keyboard != nullptr ? keyboard->children : nullptr; child != nullptr; child = child->next) {
        if (named(child, "keybind"))
            visit(child, keyOf(child));
    }
}

// The keybinds of one key, in document order, as one text.
std::optional<std::string> bindingsOf(xmlDoc* document, const std::string& key)
{
    // Stays none when no keybind has the key, which given back to setValue means removing them.
    // Keys are compared as text: "A-Tab" and "Mod1-Tab" are separate settings though they are the
    // same chord.
    std::optional<std::string> text;
    forEachKeybind(document, [&](xmlNode* keybind, const std::string& name) {
        if (name == key)
            text = (text ? *text + "\n" : std::string()) + xmlOf(document, keybind);
    });
    return text;
}

// What openbox is to hold once it has read the document, in which the
// keybinds of `keys` changed.
OpenboxChange changeOf(xmlDoc* document, const std::vector<std::string>& keys)
{
    // Collected as chords, because another spelling may bind the same one: after a change of
    // "A-Tab", a keybind "Mod1-Tab" still in the file also counts as put back.
    KeyChordSet changed;
    for (const std::string& key : keys) {
        if (const auto chord = parseOpenboxKey(key))
            changed.add(chord->keyCode, chord->flags);
    }
    OpenboxChange change;
    forEachKeybind(document, [&](xmlNode*, const std::string& name) {
        const auto chord = parseOpenboxKey(name);
        // Keybinds that do not parse to a chord appear in neither set.
        if (!chord)
            return;
        const bool isChanged = std::find(keys.begin(), keys.end(), name) != keys.end()
            || changed.contains(chord->keyCode, chord->flags);
        (isChanged ? change.putBack : change.others).add(chord->keyCode, chord->flags);
    });
    return change;
}

// Gives the keyboard section the keybinds of `key` that `value` holds
// instead of those it has; false, changing nothing, when `value` is not
// openbox's XML.
bool replaceKeybinds(xmlNode* keyboard, const std::string& key, const std::optional<std::string>& value)
{
    // Parsed before anything is removed, so that a bad value leaves the section untouched. Without
    // a value this stays null and the function only removes.
    xmlNode* parsed = nullptr;
    if (value
        && xmlParseInNodeContext(keyboard, value->data(), static_cast<int>(value->size()),
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING, &parsed)
            != XML_ERR_OK) {
        xmlFreeNodeList(parsed);
        return false;
    }
    for (xmlNode* child = keyboard->children; child != nullptr;) {
        // Taken first, since the child may be freed below. The blank text freed with it is the one
        // before it, so this pointer stays valid.
        xmlNode* next = child->next;
        if (named(child, "keybind") && keyOf(child) == key) {
            // With the line it stood on.
            if (blank(child->prev)) {
                xmlNode* indent = child->prev;
                xmlUnlinkNode(indent);
                xmlFreeNode(indent);
            }
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
    // Before the indentation of the section's closing tag.
    xmlNode* end = blank(keyboard->last) ? keyboard->last : nullptr;
    // The parsed nodes belong to this function: keybinds move into the tree, which then owns them,
    // and anything else, such as the newlines bindingsOf puts between keybinds, is freed. The next
    // node is saved first because unlinking clears the link.
    for (xmlNode* node = parsed; node != nullptr;) {
        xmlNode* next = node->next;
        xmlUnlinkNode(node);
        if (named(node, "keybind")) {
            xmlNode* indent = xmlNewText(reinterpret_cast<const xmlChar*>("\n  "));
            end != nullptr ? xmlAddPrevSibling(end, indent) : xmlAddChild(keyboard, indent);
            end != nullptr ? xmlAddPrevSibling(end, node) : xmlAddChild(keyboard, node);
        } else {
            xmlFreeNode(node);
        }
        node = next;
    }
    return true;
}

Document load(const fs::path& file)
{
    // Null for a file that cannot be read as well as for malformed XML. NONET keeps the parser
    // from fetching anything over the network.
    Document document(xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // Callers rely on a root element: setValues uses it without a check when it adds a keyboard
    // section.
    if (document && xmlDocGetRootElement(document.get()) == nullptr)
        document.reset();
    return document;
}

// "openbox:<file>#<key>"
std::optional<std::pair<fs::path, std::string>> placeParts(const std::string& place)
{
    // For "openbox:/a/rc.xml#W-Left" the prefix is 8 characters long and the "#" stands at 17, so
    // the path is the 9 characters from 8 on, "/a/rc.xml", and the key is "W-Left".
    const std::string prefix = std::string(OpenboxKeyBindings::scheme) + ":";
    const auto hash = place.find('#', prefix.size());
    if (!place.starts_with(prefix) || hash == std::string::npos)
        return std::nullopt;
    return std::pair(fs::path(place.substr(prefix.size(), hash - prefix.size())), place.substr(hash + 1));
}

std::vector<fs::path> systemConfigDirectories()
{
    // An empty variable counts as unset. The order of the list is kept, so contentOf prefers
    // earlier directories; relative and empty entries are dropped.
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::stringstream list(dirs != nullptr && *dirs != '\0' ? dirs : "/etc/xdg");
    std::vector<fs::path> found;
    for (std::string dir; std::getline(list, dir, ':');) {
        if (fs::path(dir).is_absolute())
            found.emplace_back(dir);
    }
    return found;
}

} // namespace

// libxml2 wants its parser initialised before several threads use it.
OpenboxKeyBindings::OpenboxKeyBindings(Options options) : options_(std::move(options)) { xmlInitParser(); }

fs::path OpenboxKeyBindings::userFile() const { return options_.files->configDirectory() / "openbox" / "rc.xml"; }

fs::path OpenboxKeyBindings::configFile() const
{
    // openbox reads a file it was given by a relative name from nowhere, and
    // goes the usual way instead. What it says it was given is a property of
    // the root window that any program on the display may set: a file
    // outside the user's own configuration folder is nothing of theirs to
    // change.
    const auto given = options_.startedWith();
    if (!given || !given->is_absolute())
        return userFile();
    const fs::path folder = options_.files->configDirectory().lexically_normal();
    // Within "/home/u/.config", "/home/u/.config/openbox/my.xml" becomes "openbox/my.xml" and is
    // accepted. "/etc/x.xml" becomes "../../../etc/x.xml" and is turned down for its first part,
    // and the folder itself becomes ".".
    const fs::path inside = given->lexically_normal().lexically_relative(folder);
    if (inside.empty() || *inside.begin() == ".." || *inside.begin() == ".") {
        logger_.error("openbox names " + given->string()
                      + " as its configuration, which is not in the user's configuration folder; "
                        "the user's own rc.xml is changed instead");
        return userFile();
    }
    return *given;
}

// The file openbox itself reads, even one outside the user's folder that configFile declines to
// change. setValues compares against it to decide whether a reload is of use, so both sides are
// normalised.
fs::path OpenboxKeyBindings::readFile() const
{
    const auto given = options_.startedWith();
    return given && given->is_absolute() ? given->lexically_normal() : userFile().lexically_normal();
}

std::optional<fs::path> OpenboxKeyBindings::contentOf(const fs::path& file) const
{
    if (options_.files->fileExists(file))
        return file;
    // Only the user's own rc.xml may be missing: the system's copy then supplies the content.
    // Writes still go to the user's path, so the first change creates that file from the system's.
    if (file != userFile())
        return std::nullopt;
    for (const fs::path& dir : systemConfigDirectories()) {
        if (options_.files->fileExists(dir / "openbox" / "rc.xml"))
            return dir / "openbox" / "rc.xml";
    }
    return std::nullopt;
}

SystemSettingResult<std::shared_ptr<xmlDoc>> OpenboxKeyBindings::documentOf(const fs::path& file) const
{
    const auto content = contentOf(file);
    if (!content)
        return refusedFile(file, "there is no such file");
    // Parsed anew at each call, so edits to a tree whose write failed are never seen by a later
    // reading.
    Document document = load(*content);
    if (!document)
        return refusedFile(*content, "it is not an openbox configuration");
    // The shared pointer takes over the deleter, so the document is still freed with xmlFreeDoc.
    return std::shared_ptr<xmlDoc>(std::move(document));
}

SystemSettingResult<std::vector<WindowManagerKeySetting>> OpenboxKeyBindings::settingsBinding(const KeyChordSet& chords)
{
    std::lock_guard lock(mutex_);
    const fs::path file = configFile();
    const auto read = documentOf(file);
    if (!read)
        return read.error();
    xmlDoc* document = read.value().get();
    std::vector<std::string> keys;
    // Each key text is listed once: two keybinds of "A-Tab" make one setting whose value holds
    // both, while "A-Tab" and "Mod1-Tab" make two.
    forEachKeybind(document, [&](xmlNode*, const std::string& key) {
        const auto chord = parseOpenboxKey(key);
        if (chord && chords.contains(chord->keyCode, chord->flags)
            && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    });
    std::vector<WindowManagerKeySetting> found;
    for (const std::string& key : keys) {
        // Cannot be none, as only keys that parsed were collected.
        const auto chord = parseOpenboxKey(key);
        KeyChordSet bound;
        bound.add(chord->keyCode, chord->flags);
        found.push_back(
            {std::string(scheme) + ":" + file.string() + "#" + key, bindingsOf(document, key), std::nullopt, bound});
    }
    return found;
}

SystemSettingResult<std::optional<std::string>> OpenboxKeyBindings::value(const std::string& place)
{
    const auto parts = placeParts(place);
    if (!parts)
        return notRunning;
    std::lock_guard lock(mutex_);
    // The file comes from the place, not from configFile, so a place kept from earlier still means
    // the same file after openbox names another.
    const auto read = documentOf(parts->first);
    if (!read)
        return read.error();
    return bindingsOf(read.value().get(), parts->second);
}

SystemSettingOutcome OpenboxKeyBindings::setValue(const std::string& place, const std::optional<std::string>& value)
{
    // setValues gives one outcome for each change, so there is always a first.
    return setValues({{place, value}}).front();
}

std::vector<SystemSettingOutcome> OpenboxKeyBindings::setValues(const std::vector<WindowManagerKeyChange>& changes)
{
    // Outcome and change share an index. Changes whose place does not parse join no file below and
    // keep this initial error.
    std::vector<SystemSettingOutcome> outcomes(changes.size(), SystemSettingOutcome(notRunning));
    // Each file once, with every change of it: openbox reads it again once.
    std::vector<fs::path> files;
    for (const WindowManagerKeyChange& change : changes) {
        const auto parts = placeParts(change.place);
        if (parts && std::find(files.begin(), files.end(), parts->first) == files.end())
            files.push_back(parts->first);
    }
    // Held until the end, through the reconfigure calls as well, so other callers wait for those
    // too.
    std::lock_guard lock(mutex_);
    for (const fs::path& file : files) {
        std::vector<std::size_t> ofFile;
        for (std::size_t index = 0; index < changes.size(); ++index) {
            const auto parts = placeParts(changes[index].place);
            if (parts && parts->first == file)
                ofFile.push_back(index);
        }
        const auto read = documentOf(file);
        if (!read) {
            for (const std::size_t index : ofFile)
                outcomes[index] = read.error();
            // A file that cannot be read fails its own changes only; the other files are still
            // handled.
            continue;
        }
        xmlDoc* document = read.value().get();
        xmlNode* keyboard = keyboardOf(document);
        if (keyboard == nullptr) {
            // Created in the root's namespace, so that it is of the same vocabulary as the rest of
            // the document.
            keyboard = xmlNewChild(xmlDocGetRootElement(document), xmlDocGetRootElement(document)->ns,
                                   reinterpret_cast<const xmlChar*>("keyboard"), nullptr);
        }
        std::vector<std::size_t> made;
        std::vector<std::string> keys;
        for (const std::size_t index : ofFile) {
            // Cannot be none: only changes whose place parsed are in ofFile.
            const std::string key = placeParts(changes[index].place)->second;
            // Changes apply in the order given, so of two for the same key the later one stands. A
            // refused one does not stop the others.
            if (!replaceKeybinds(keyboard, key, changes[index].value)) {
                outcomes[index] = refusedFile(file, "the shortcut to put back is not openbox's XML");
                continue;
            }
            made.push_back(index);
            keys.push_back(key);
        }
        // With nothing changed the file is neither written nor reloaded.
        if (made.empty())
            continue;

        xmlChar* bytes = nullptr;
        int size = 0;
        // Encoded as UTF-8 whatever encoding the file had. The bytes are libxml2's and are copied
        // before they are freed.
        xmlDocDumpMemoryEnc(document, &bytes, &size, "UTF-8");
        const std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        xmlFree(bytes);
        try {
            const FileWriteTarget target = writeTargetOf(*options_.files, file, 0644);
            options_.files->writeFileAtomically(target.path, text, target.mode);
        } catch (const std::exception& failure) {
            // All changes of a file go out in one write, so they fail together.
            for (const std::size_t index : made)
                outcomes[index] = refusedFile(file, failure.what());
            continue;
        }
        std::string places;
        for (const std::size_t index : made) {
            // Set only once the file is written; a reload that fails later does not take it back.
            outcomes[index] = SystemSettingDone{};
            logger_.info("set " + changes[index].place);
            places += (places.empty() ? "" : ", ") + changes[index].place;
        }
        // openbox, reading another file, has nothing to take up: waiting for
        // it would only hold the caller up.
        if (file.lexically_normal() != readFile())
            continue;
        // The file is right whatever openbox does: a later reading takes it
        // up.
        if (options_.reconfigure(changeOf(document, keys)) == OpenboxReload::Outcome::notTakenUp)
            logger_.error("openbox did not take up " + places + ", asked more than once");
    }
    return outcomes;
}

} // namespace platform
