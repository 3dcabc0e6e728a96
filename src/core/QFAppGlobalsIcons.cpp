/*
 * Holds the single definition of the icon list the header declares.
 */
#include "core/QFAppGlobalsIcons.h"

namespace QFAppGlobals {

std::vector<PictureRef> myIcons;

}  // namespace QFAppGlobals
