// LAYER, COLOR, UCS, REGEN and ZOOM.

#include <cmath>

#include "cad/db/database.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"
#include "cad/host/commands/command_support.h"

namespace cadhost {
namespace {

// Splits at commas and drops empty pieces: "a,,b," gives "a" and "b", and "" gives nothing.
std::vector<std::string> splitNames(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string n = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!n.empty()) names.push_back(n);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

// Falls back to "0" when the current layer id does not open as a layer record.
std::string currentLayerName(Host& host) {
  auto* l = peek<AcDbLayerTableRecord>(host.currentDatabase()->clayer());
  return l ? l->name() : "0";
}

// Answers the id of the existing layer when the name is taken, or adds a new layer. A failed table
// open or a refused name leaves the id null, and callers report that as not found.
AcDbObjectId makeLayer(Host& host, const std::string& name) {
  AcDbDatabase* db = host.currentDatabase();
  AcDbLayerTable* table = nullptr;
  if (db->getLayerTable(table, AcDb::kForWrite) != Acad::eOk) return {};
  AcDbObjectId id;
  if (table->getAt(name.c_str(), id) != Acad::eOk) {
    auto layer = std::make_unique<AcDbLayerTableRecord>();
    // The table takes the record only after both steps succeed. Otherwise the unique_ptr frees it.
    if (layer->setName(name.c_str()) == Acad::eOk && table->add(id, layer.get()) == Acad::eOk)
      layer.release()->close();
    else
      host.prompt("\nInvalid layer name: " + name);
  }
  // The table was opened for write above, so it is closed on every path that gets here.
  table->close();
  return id;
}

// Applies `change` to every named layer; reports names that do not exist.
void forLayers(Host& host, const std::string& names, const std::function<void(AcDbLayerTableRecord&)>& change) {
  // Each name is opened for write, changed and closed before the next one. A missing name is
  // reported and the remaining names are still processed.
  auto* table = peek<AcDbLayerTable>(host.currentDatabase()->layerTableId());
  for (const auto& n : splitNames(names)) {
    AcDbLayerTableRecord* rec = nullptr;
    if (table->getAt(n.c_str(), rec, AcDb::kForWrite) != Acad::eOk) {
      host.prompt("\nCannot find layer " + n + ".");
      continue;
    }
    change(*rec);
    rec->close();
  }
}

int layerCommand(Host& host) {
  AcDbDatabase* db = host.currentDatabase();
  if (!db) return RTERROR;
  // Options repeat until an empty answer or a non-normal result. Only a cancel returns RTCAN.
  for (;;) {
    std::string option;
    host.initget(0, "? Make Set New ON OFF Color Ltype Freeze Thaw LOck Unlock");
    int rc = host.getKword("\n?/Make/Set/New/ON/OFF/Color/Ltype/Freeze/Thaw/LOck/Unlock: ", option);
    if (rc == RTCAN) return rc;
    if (rc != RTNORM || option.empty()) return RTNORM;
    std::string arg;
    if (option == "?") {
      // Each non-erased layer is printed with On or Off, Frozen when it is frozen, and its color
      // index.
      auto* table = peek<AcDbLayerTable>(db->layerTableId());
      for (AcDbObjectId id : table->recordIds()) {
        auto* l = peek<AcDbLayerTableRecord>(id);
        if (l && !l->isErased())
          host.prompt("\n" + l->name() + "  " + (l->isOff() ? "Off" : "On") + (l->isFrozen() ? " Frozen" : "") +
                      "  " + std::to_string(l->color().colorIndex()));
      }
      continue;
    }
    if (option == "Make" || option == "Set") {
      rc = host.getString(false, "\nNew current layer <" + currentLayerName(host) + ">: ", arg);
      if (rc != RTNORM) return rc;
      if (arg.empty()) continue;
      AcDbObjectId id;
      // Make creates the layer when it is absent. Set only looks it up and leaves the id null when
      // the layer is not found.
      if (option == "Make") id = makeLayer(host, arg);
      else peek<AcDbLayerTable>(db->layerTableId())->getAt(arg.c_str(), id);
      if (id.isNull()) {
        host.prompt("\nCannot find layer " + arg + ".");
        continue;
      }
      db->setClayer(id);
      // CLAYER is updated together with the database so the variable reports the same layer.
      host.sysvars().setInternal("CLAYER", peek<AcDbLayerTableRecord>(id)->name());
    } else if (option == "New") {
      if ((rc = host.getString(false, "\nNew layer name(s): ", arg)) != RTNORM) return rc;
      for (const auto& n : splitNames(arg)) makeLayer(host, n);
    } else if (option == "Color") {
      if ((rc = host.getString(false, "\nColor: ", arg)) != RTNORM) return rc;
      auto c = parseColor(arg);
      // Only indexes 1 through 255 are accepted for a layer color.
      if (!c || *c < 1 || *c > 255) {
        host.prompt("\nInvalid color.");
        continue;
      }
      std::string names;
      if ((rc = host.getString(false, "\nLayer name(s) for color " + arg + " <" + currentLayerName(host) + ">: ", names)) != RTNORM)
        return rc;
      // An empty answer applies the color to the current layer.
      forLayers(host, names.empty() ? currentLayerName(host) : names,
                [&](AcDbLayerTableRecord& l) { l.setColor(AcCmColor(*c)); });
    } else {
      if ((rc = host.getString(false, "\nLayer name(s): ", arg)) != RTNORM) return rc;
      forLayers(host, arg, [&](AcDbLayerTableRecord& l) {
        // OFF and Freeze set their flag, while ON and Thaw clear it.
        if (option == "ON" || option == "OFF") l.setIsOff(option == "OFF");
        if (option == "Freeze" || option == "Thaw") l.setIsFrozen(option == "Freeze");
      });
    }
  }
}

int colorCommand(Host& host) {
  std::string current = std::get<std::string>(*host.sysvars().get("CECOLOR"));
  std::string answer;
  int rc = host.getString(false, "\nNew object color <" + current + ">: ", answer);
  // An empty answer returns RTNORM and leaves CECOLOR unchanged.
  if (rc != RTNORM || answer.empty()) return rc;
  auto c = parseColor(answer);
  if (!c) {
    host.prompt("\nInvalid color.");
    return RTERROR;
  }
  // The stored text comes from colorText of the parsed value, not from the text as typed.
  host.sysvars().set("CECOLOR", colorText(*c));
  return RTNORM;
}

int ucsCommand(Host& host) {
  std::string option;
  host.initget(0, "Origin ZAxis 3point OBject View X Y Z Prev Restore Save Del ? World");
  int rc = host.getKword("\nOrigin/ZAxis/3point/OBject/View/X/Y/Z/Prev/Restore/Save/Del/?/<World>: ", option);
  if (rc == RTCAN) return rc;
  // These are the current UCS axes in world terms. Origin keeps them, and Z rotates them.
  AcGeMatrix3d m = host.ucsToWorld();
  AcGeVector3d x = m.apply(AcGeVector3d::kXAxis), y = m.apply(AcGeVector3d::kYAxis);
  // An empty answer means World: the world origin with the world X and Y axes.
  if (rc == RTNONE || option.empty() || option == "World") {
    host.setUcs({}, {1, 0, 0}, {0, 1, 0});
  } else if (option == "Origin") {
    AcGePoint3d p;
    if ((rc = host.getPoint(nullptr, "\nOrigin point <0,0,0>: ", p)) == RTCAN) return rc;
    // The point is given in the current UCS and mapped to world, so the new origin is relative to
    // the old UCS.
    host.setUcs(m.apply(p), x, y);
  } else if (option == "Z") {
    double a = 0;
    if ((rc = host.getReal("\nRotation angle about Z axis <0>: ", a)) == RTCAN) return rc;
    // The angle is in degrees about the current Z axis; a value of 90 turns the old X axis into
    // the old Y axis.
    AcGeMatrix3d r = AcGeMatrix3d::rotation(a * kAcGePi / 180, m.apply(AcGeVector3d::kZAxis));
    host.setUcs(m.apply(AcGePoint3d::kOrigin), r.apply(x), r.apply(y));
  } else {
    host.prompt("\nThis option is not available in this host.");
    return RTERROR;
  }
  return RTNORM;
}

int zoomCommand(Host& host) {
  std::string option;
  host.initget(128, "All Center Dynamic Extents Left Previous Vmax Window Scale");
  int rc = host.getKword("\nAll/Center/Dynamic/Extents/Left/Previous/Vmax/Window/<Scale(X/XP)>: ", option);
  if (rc == RTCAN) return rc;
  HostView* view = host.view();
  // An empty answer or a missing view leaves the view unchanged.
  if (!view || rc != RTNORM) return RTNORM;
  if (option == "All" || option == "Extents") {
    view->zoomExtents();
  } else if (!option.empty()) {
    // A scale relative to the current view: "2x", "0.5X", or a plain number.
    std::string n = option;
    // "2x" zooms by 2. Keywords other than All and Extents, or a value such as "0", fail the
    // number check and change nothing.
    if (n.back() == 'x' || n.back() == 'X') n.pop_back();
    char* end = nullptr;
    double f = std::strtod(n.c_str(), &end);
    if (end && *end == '\0' && f > 0) view->zoomBy(f);
  }
  return RTNORM;
}

}  // namespace

// LAYER and -LAYER share one handler, and REGEN only prints a message.
void registerSettingCommands(Host& host) {
  host.addBuiltin("LAYER", layerCommand);
  host.addBuiltin("-LAYER", layerCommand);
  host.addBuiltin("COLOR", colorCommand);
  host.addBuiltin("UCS", ucsCommand);
  host.addBuiltin("ZOOM", zoomCommand);
  host.addBuiltin("REGEN", [](Host& h) {
    h.prompt("\nRegenerating drawing.");
    return RTNORM;
  });
}

}  // namespace cadhost
