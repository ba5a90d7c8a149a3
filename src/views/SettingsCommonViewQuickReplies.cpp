/*
 * Pushes a new quick replies screen onto the application's own stack, not a tab's.
 */
#include "SettingsCommonView.h"

#include "ConvoloMobile.h"
#include "QuickRepliesView.h"

void SettingsCommonView::quickRepliesBtnClickHandler() {
    ConvoloMobile::instance()->screenStack()->push(new QuickRepliesView);
}
