#pragma once

#include <string>

namespace velmora {

// One line of JSON that tells what a drawing holds, as read and before any block is expanded:
// {"file": ..., "kind": ..., "check": ..., "read": ..., "version": ..., "lines": ..., "arcs": ...,
// "points": ..., "texts": ..., "dimensions": ..., "solids": ..., "blocks": ..., "block_defs":
// ..., "images": ...}, plus "virtual_points" for DOS drawings, and last "texts_when_converted"
// and "characters_when_converted": what converting with texts on would lay out, after the
// blocks are expanded. Nothing is converted or written (embedded pictures are not extracted).
// A file that fails its check is not read.
std::string FileInfoJson(const std::string& path);

}  // namespace velmora
