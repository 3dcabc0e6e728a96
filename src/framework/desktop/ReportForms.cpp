/*
 * Keeps the installed forms in one atomic pointer, so threads can swap and read it.
 */
#include "framework/desktop/ReportForms.h"

#include <atomic>

namespace {
std::atomic<ReportForms*> theForms{nullptr};
}  // namespace

ReportForms* ReportForms::Current()
{
    return theForms.load();
}

void ReportForms::Install(ReportForms* forms)
{
    theForms = forms;
}
