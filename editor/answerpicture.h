#pragma once

#include "editor/answermodel.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <span>

namespace tesmal {

class AnswerPictureHost;

// Draws stored answers as an answer field of a given size draws them, for
// windows that list answers and for paper: the same layout and drawing as
// the field on the page, without a caret, the whole answer however wide.
class AnswerPictures
{
public:
    // `fieldTwips`: the outer size of the answer field whose drawing is meant.
    explicit AnswerPictures(QSize fieldTwips, qreal devicePixelRatio = 2.0);
    ~AnswerPictures();
    AnswerPictures(const AnswerPictures &) = delete;
    AnswerPictures &operator=(const AnswerPictures &) = delete;

    // At least as wide as the field; wider when the answer runs on.
    QImage picture(std::span<const StoredCell> cells);

private:
    std::unique_ptr<AnswerPictureHost> host_;
};

} // namespace tesmal
