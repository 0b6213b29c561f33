#include "ui/documents/PageDocuments.h"

#include "shell/Assistant.h"

PageDocuments::PageDocuments(Store &store, Interaction &ui, QWidget *parent)
    : AssistantPage(7, store, ui, parent)
{
    setHeading(shell::DocumentsHeading(0));
}

void PageDocuments::setUp(int drawNumber)
{
    setHeading(shell::DocumentsHeading(drawNumber));
}
