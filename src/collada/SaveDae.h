#pragma once

#include <functional>
#include <string>

#include "geometry/FigList.h"
#include "geometry/SaveResult.h"
#include "geometry/SceneInfo.h"

namespace velmora {

// Plain: the document with one lines element per segment and one node per layer. Compact: all
// segments of a geometry in one lines element, the unit stated in the asset block, and the
// scene's nodes by drawing, layer group and layer with hidden layers set apart (see
// SaveDaeFile).
enum class TDaeStyle { Plain, Compact };

// Local date and time for the document's time stamps.
struct TDaeTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
using TDaeClock = std::function<TDaeTime()>;

// The computer's clock in its own time zone.
TDaeTime LocalDaeTime();
// "YYYY-MM-DDThh:mm:ssZ" (the local time, not converted to UTC, followed by Z as the format has
// it).
std::string DaeTimeText(const TDaeTime& t);

// Writes the primitive list as a COLLADA 1.4.1 document to dst (UTF-8 path), replacing a file
// of that name, whose creation time stamp is carried over. Coordinates are multiplied by
// saveScale * 0.001; a non-finite coordinate or normal component is written as 0. The compact
// style states the unit 1 / saveScale metres (0.001 at 1000), takes its node names from scene
// and has the node ids "Drawing" (the root), "G" + group ("G15"), "L" + group + "-" + layer
// ("L15-0", numbers decimal); the hidden layers' nodes make the visual scene "Hidden"
// (非表示レイヤ), which the document does not instantiate. Names are made NCNames (NCNameOf in
// collada/NCName.h). A list
// without primitives gives a scene holding the drawing's node alone. error gets a text for
// Failed and CannotCreate. clock (the local clock when empty) gives the time stamps. Only the
// list's counts change. A raised stop ends the write as Failed, the file removed. Never throws.
TSaveResult SaveDaeFile(const std::string& dst, TFigList& fig, double saveScale,
                        const TSceneInfo& scene, std::string& error, const TDaeClock& clock = {},
                        TDaeStyle style = TDaeStyle::Plain, const TStopFlag* stop = nullptr);

}  // namespace velmora
