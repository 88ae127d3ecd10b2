#pragma once
// A picture of a drawing drawn from its geometry, for drawings that carry no picture of
// their own (R12 and older, DXF parts, drawings saved without a preview): the drawing is
// read through the host's reader (its own drawings, DXF, other programs' drawings through
// the warm reading helpers) into a database of its own, and its model space is drawn by the
// entity renderer.
//
// The picture has the form of an embedded preview: a white background, entities of colour 7
// (white on the host's black screen) black, other colours as they are. Its larger side is
// `maxSide` and the other follows the drawing's extents (at least a quarter of it), so it
// composes into a thumbnail as a preview does and stands as a desktop thumbnail of its own.
//
// Any thread (texts need a QGuiApplication); blocks while the drawing is read.

#include <QImage>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace preview {

// When a list or a tool draws pictures from the geometry: never, for drawings without a
// picture of their own (and without a slide where slides are used), or for every drawing.
enum class RenderMode { Never, Missing, Always };

// "never", "missing", "always"; nullopt for anything else.
std::optional<RenderMode> renderModeFromName(std::string_view name);

// The side of the desktop's "large" thumbnails, the size pictures are rendered at.
inline constexpr int kRenderedPictureSide = 256;

// Null when the file cannot be read as a drawing (the reason in `error` when given). A
// drawing without any entity in model space gives a blank picture.
QImage renderDrawingPicture(const std::filesystem::path& path, int maxSide = kRenderedPictureSide,
                            std::string* error = nullptr);

}  // namespace preview
