#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The skins' pictures for the screen's scale. The artwork generator draws each
// picture one to one (name.png) and for some higher scales (name@1.5x.png,
// name@2x.png); a picture carries its scale as its device pixel ratio.
namespace SkinPictures {

// The drawn picture of the smallest scale at or above `scale`, else the
// largest: for a control that resamples its picture itself.
QPixmap sharpest(const QString &path, qreal scale);

// A body picture for exactly `scale`: the drawn one, else the sharpest
// resampled, with its outline kept hard against the key-coloured ground.
QPixmap bodyAt(const QString &path, qreal scale);

// A program's icon (":/art/icons/<name>-<size>.png") at every size drawn.
QIcon programIcon(const QString &name);

}
