/*
 * Writes language texts into widget properties, finding the objects by name under each root. Every
 * object that bears a target's name is set, not just the first.
 */
#include "TextTargets.h"

#include <QObject>
#include <QVariant>

namespace {

QList<QObject*> objectsNamed(QObject* root, const QString& name)
{
    // findChildren() searches all levels below root but leaves out root itself, hence the separate
    // test.
    QList<QObject*> found = root->findChildren<QObject*>(name);
    if (root->objectName() == name)
        found.prepend(root);
    return found;
}

} // namespace

void applyTextTargets(const QList<QObject*>& roots, std::initializer_list<TextTarget> targets,
                      const LanguageMap& texts)
{
    for (QObject* root : roots) {
        if (!root)
            continue;
        for (const TextTarget& target : targets) {
            const QString text = texts.value(QString::fromLatin1(target.id));
            for (QObject* object : objectsNamed(root, QString::fromLatin1(target.objectName)))
                object->setProperty(target.property, text);
        }
    }
}
