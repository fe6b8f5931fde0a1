#pragma once
// TPersistent: the base of every object that can copy itself from another
// of its kind. Assign asks the source to assign itself to the receiver when
// the receiver does not know the source; when neither side knows the other,
// EAssignError is raised ("Cannot assign a TFoo to a TBar").
#include <QObject>
#include <QString>

#include <stdexcept>

class EAssignError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TPersistent : public QObject
{
    Q_OBJECT
public:
    explicit TPersistent(QObject* parent = nullptr) : QObject(parent) {}
    ~TPersistent() override = default;

    virtual void Assign(TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest);

    // The class name as the error messages give it.
    static QString ClassNameOf(const QObject* o);
};
