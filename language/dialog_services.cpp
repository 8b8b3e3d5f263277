#include "language/dialog_services.h"

namespace tavrin {

// No publication: the null dialog door and help viewer, no texts.
template <>
DialogServices& nullHost<DialogServices>()
{
    static DialogServices none;
    return none;
}

}  // namespace tavrin
