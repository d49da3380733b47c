#pragma once
// The value of a QML expression in an object's scope (ids included), with a
// test failure for a wrong expression, so that a typo never passes as undefined.
#include <QObject>
#include <QQmlContext>
#include <QQmlExpression>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

inline QVariant EvalQml(QObject* AScope, const QString& AExpression) {
    QQmlExpression Expression(qmlContext(AScope), AScope, AExpression);
    const QVariant Value = Expression.evaluate();
    EXPECT_FALSE(Expression.hasError()) << Expression.error().toString().toStdString();
    return Value;
}
