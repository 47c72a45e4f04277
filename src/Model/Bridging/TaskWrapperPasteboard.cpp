// A task on the pasteboard: its private type carries the row and the
// database it belongs to; the text forms carry what a person reads.

#include "Model/Bridging/TaskWrapper.h"

#include "Model/Bridging/PasteboardPayload.h"
#include "Platform/Core/RTFWriter.h"
#include "Platform/Core/UnicodeText.h"

namespace {

const char16_t kCheckedMark[] = u"\u2611\uFE0E";
const char16_t kUncheckedMark[] = u"\u2610";

// The system font at the system font size in the control-text colour,
// for a writer without the desktop's fonts: a sans-serif family that word
// processors know.
Platform::RTFStyle systemStyle(bool semibold)
{
    Platform::RTFStyle style;
    style.fontFamily = "Helvetica";
    style.pointSize = 13;
    style.bold = semibold;
    return style;
}

} // namespace

std::vector<std::string> TaskWrapper::writableTypes() const
{
    return {std::string(PasteboardTypes::TaskUID), std::string(Platform::PasteboardTypeString),
            std::string(Platform::PasteboardTypeRTF)};
}

std::optional<std::string> TaskWrapper::pasteboardPropertyListForType(std::string_view type) const
{
    if (type == Platform::PasteboardTypeString)
        return Platform::utf16ToUTF8(plainText());
    if (type == Platform::PasteboardTypeRTF)
        return richText();
    if (type == PasteboardTypes::TaskUID)
        return PasteboardPayload::of(*this);
    return std::nullopt;
}

std::u16string TaskWrapper::plainText() const
{
    std::u16string text = isComplete() ? kCheckedMark : kUncheckedMark;
    text += u' ';
    text += titleForUI();
    std::u16string taskNotes = notes();
    if (!taskNotes.empty())
        text += u'\n' + taskNotes;
    return text;
}

std::string TaskWrapper::richText() const
{
    Platform::RTFWriter writer;
    Platform::RTFStyle heading = systemStyle(true);
    writer.append(std::u16string(isComplete() ? kCheckedMark : kUncheckedMark) + u'\t' + titleForUI(), heading);
    std::u16string taskNotes = notes();
    if (!taskNotes.empty()) {
        writer.append(u"\n", heading);
        writer.append(u'\t' + taskNotes, systemStyle(false));
    }
    return writer.document();
}
