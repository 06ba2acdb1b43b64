// The dialog's choice is followed through the list view's selection (both views share
// it) and the name box: a change of the selection made while the box's text is changing
// is Qt's lookup of the names in the box, told apart by the text this code last saw.
// Typed names are read from the box itself: as several names are typed, that lookup
// leaves rows selected for only some of them.
#include "app/shell/file_dialog_choice.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>

#include "app/shell/path_text.h"
#include "app/shell/shell_dialogs.h"
#include "app/shell/shell_strings.h"

namespace quorvel {

namespace {

constexpr char kFollowerName[] = "choiceFollower";

class CChoiceFollower : public QObject {
public:
    CChoiceFollower(QFileDialog& dialog, QAbstractItemView& list, QLineEdit& box)
        : QObject(&dialog), m_list(list), m_box(box), m_seenText(box.text())
    {
        setObjectName(QLatin1String(kFollowerName));
        connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this](const QItemSelection& selected) {
                    if (m_box.text() != m_seenText)
                        m_lookedUp.merge(selected, QItemSelectionModel::Select);
                });
        connect(&box, &QLineEdit::textChanged, this, [this] { TextChanged(); });
        connect(&box, &QLineEdit::textEdited, this, [this] { Type(); });
    }

    void Pick()
    {
        m_byName = false;
        m_path.clear();
    }
    void Type()
    {
        m_byName = true;
        m_path.clear();
    }
    void SetPath(const QString& path) { m_path = path; }
    bool ByName() const { return m_byName; }
    const QString& Path() const { return m_path; }
    QAbstractItemView& List() const { return m_list; }

private:
    void TextChanged()
    {
        m_seenText = m_box.text();
        const QItemSelection lookedUp = std::exchange(m_lookedUp, {});
        if (!m_byName && !lookedUp.isEmpty())
            m_list.selectionModel()->select(lookedUp, QItemSelectionModel::Deselect);
    }

    QAbstractItemView& m_list;
    QLineEdit& m_box;
    QString m_seenText;
    QItemSelection m_lookedUp;  // selected by Qt's lookup of the text being set
    bool m_byName = false;
    QString m_path;  // a file picked that no row lists
};

CChoiceFollower* FollowerOf(const QFileDialog& dialog)
{
    return static_cast<CChoiceFollower*>(dialog.findChild<QObject*>(QLatin1String(kFollowerName)));
}

// The names in the name box as the dialog writes several: each between a pair of double
// quotes when the text holds any, else the whole text.
QStringList NamesInBox(const QString& text)
{
    if (!text.contains(QLatin1Char('"')))
        return text.isEmpty() ? QStringList() : QStringList{text};
    QStringList names;
    const QStringList parts = text.split(QLatin1Char('"'));
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        if (!parts[i].isEmpty())
            names << parts[i];
    }
    return names;
}

// The path (as Qt spells it) a typed name means: an absolute name as it stands, else the
// name in the folder; "~" starts at the home folder when the folder holds no such entry.
QString TypedPath(const QString& name, const QString& folder)
{
    if (name.startsWith(QLatin1Char('/')))
        return name;
    const QString inFolder = folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
    const bool home = name == QLatin1String("~") || name.startsWith(QLatin1String("~/"));
    return home && !QFileInfo::exists(inFolder) ? QDir::homePath() + name.mid(1) : inFolder;
}

}  // namespace

void FollowChoice(QFileDialog& dialog)
{
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (list && list->selectionModel() && box && !FollowerOf(dialog))
        new CChoiceFollower(dialog, *list, *box);
}

void NotePick(QFileDialog& dialog)
{
    if (CChoiceFollower* follower = FollowerOf(dialog))
        follower->Pick();
}

void ChooseFile(QFileDialog& dialog, const QString& path)
{
    CChoiceFollower* follower = FollowerOf(dialog);
    if (follower)
        follower->Pick();
    dialog.selectFile(QtPathFromText(path));
    if (!follower)
        return;
    follower->SetPath(path);
    QAbstractItemView& list = follower->List();
    const QModelIndex root = list.rootIndex();
    for (int row = 0; row < list.model()->rowCount(root); ++row) {
        const QModelIndex index = list.model()->index(row, 0, root);
        if (index.data(QFileSystemModel::FilePathRole).toString() == path)
            list.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void ChooseTypedName(QFileDialog& dialog, const QString& name)
{
    if (CChoiceFollower* follower = FollowerOf(dialog))
        follower->Type();
    dialog.selectFile(name);
}

QStringList ChosenFiles(const QFileDialog& dialog, bool* ambiguous)
{
    if (ambiguous)
        *ambiguous = false;
    const CChoiceFollower* follower = FollowerOf(dialog);
    if (follower && !follower->ByName()) {
        QStringList picked;
        for (const QModelIndex& row : follower->List().selectionModel()->selectedRows())
            picked << row.data(QFileSystemModel::FilePathRole).toString();
        if (picked.isEmpty() && !follower->Path().isEmpty())
            picked << follower->Path();
        if (!picked.isEmpty())
            return picked;
    }
    // Each name typed, on its own.
    const auto* box = dialog.findChild<const QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString folder = dialog.directory().absolutePath();
    QStringList files;
    for (const QString& name : NamesInBox(box ? box->text() : QString())) {
        bool several = false;
        files << TextFromQtPath(TypedPath(name, folder), &several);
        if (several && ambiguous)
            *ambiguous = true;
    }
    return files;
}

void RefuseNameShownAlike(QFileDialog& dialog)
{
    const auto* box = dialog.findChild<const QLineEdit*>(QStringLiteral("fileNameEdit"));
    ShellDialogs().ShowMessage(&dialog, LoadShellString(IDS_NAME_SHOWN_ALIKE).arg(box ? box->text() : QString()),
                               MessageButtons::Ok);
}

}  // namespace quorvel
