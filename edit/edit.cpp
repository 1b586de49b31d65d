#include "edit/edit.h"

namespace tavrenel::edit {

exporting::Positions Edit::sliderPositions() const
{
    return {position(preview::Strip::Title), position(preview::Strip::Backgrnd),
            position(preview::Strip::Soft)};
}

} // namespace tavrenel::edit
