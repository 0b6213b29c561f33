#include "ui/lists/PageList.h"

PageList::PageList(Store &store, Interaction &ui, QWidget *parent)
    : AssistantPage(8, store, ui, parent)
{
}

void PageList::openView() {}

void PageList::closeView() {}
