/*
 * Out-of-line constructor and destructor of the abstract project list base.
 */
#include "controls/ProjectManagerListBox.h"

TProjectManagerListBoxBase::TProjectManagerListBoxBase(QWidget* AOwner) : TListBoxEditColor(AOwner) {}

TProjectManagerListBoxBase::~TProjectManagerListBoxBase() = default;
