#pragma once
// Page "Pg0": the welcome page with the names of the two jobs and the version label.

#include "ui/shell/AssistantPage.h"

class PageWelcome : public AssistantPage
{
    Q_OBJECT
public:
    PageWelcome(Store &store, Interaction &ui, QWidget *parent = nullptr);
};
