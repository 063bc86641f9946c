/*
 * Answers the editor's questions about the guide's windows by looking pages up in a small table
 * and sending any question about answer fields to the practice page. setPractice records the
 * practice page and also puts it in the table as page kPracticePage. Both are held through
 * QPointer, so a destroyed window reads as null. For any other page the field queries give false,
 * an empty size or null.
 */
#include "guide/guidehost.h"

#include "guide/form4.h"

namespace tesmal::guide {

void GuideHost::setPage(int page, QWidget *window)
{
    // Pages run from 1 to the table's last slot; page 0 and anything out of range are ignored.
    if (page >= 1 && page < static_cast<int>(pages_.size()))
        pages_[page] = window;
}

void GuideHost::setPractice(Form4 *form)
{
    practice_ = form;
    setPage(kPracticePage, form);
}

bool GuideHost::pageVisible(int page) const
{
    return page >= 1 && page < static_cast<int>(pages_.size()) && pages_[page] && pages_[page]->isVisible();
}

bool GuideHost::fieldVisible(int page, int field) const
{
    return page == kPracticePage && practice_ && practice_->fieldVisible(field);
}

void GuideHost::focusField(int page, int field)
{
    if (page == kPracticePage && practice_)
        practice_->focusField(field);
}

QSize GuideHost::canvasSizeTwips(int page, int field) const
{
    if (page == kPracticePage && (field == Form4::kLearnerField || field == Form4::kModelField))
        return Form4::fieldSizeTwips();
    return {};
}

void GuideHost::setCanvasScale(int page, int field, const CanvasScale &scale)
{
    if (page == kPracticePage && practice_) {
        if (AnswerCanvasWidget *canvas = practice_->field(field))
            canvas->setScale(scale);
    }
}

AnswerCanvas *GuideHost::canvas(int page, int field)
{
    if (page == kPracticePage && practice_)
        return practice_->field(field);
    return nullptr;
}

void GuideHost::clickField(int field)
{
    if (practice_)
        practice_->Picture1_Click(field);
}

void GuideHost::writeCommand()
{
    if (practice_)
        practice_->CommitPractice();
}

// The argument plays no part: the result is the lowest page from 1 to kPracticePage that is
// visible, or -1 when none is.
int GuideHost::blinkPage(int) const
{
    for (int page = 1; page <= kPracticePage; ++page) {
        if (pageVisible(page))
            return page;
    }
    return -1;
}

} // namespace tesmal::guide
