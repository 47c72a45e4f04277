#pragma once
// A collection view that turns Delete and Forward Delete into one request
// to its delegate, and announces when it gains or loses first-responder
// status in its window.

#include "Platform/Kit/CollectionView.h"

#include <string>

class KeyboardEnabledCollectionView;

class KeyboardEnabledCollectionViewDelegate : public Kit::CollectionViewDelegate {
public:
    // Delete or Forward Delete was pressed while the collection view was first responder.
    virtual void collectionViewDidRequestDelete(KeyboardEnabledCollectionView& collectionView) = 0;
};

// Posted with the collection view as the object.
inline const std::string CollectionViewDidBecomeFirstResponderNotification = "CollectionViewDidBecomeFirstResponder";
inline const std::string CollectionViewDidResignFirstResponderNotification = "CollectionViewDidResignFirstResponder";

class KeyboardEnabledCollectionView : public Kit::CollectionView {
    ZF_CLASS(KeyboardEnabledCollectionView)
public:
    explicit KeyboardEnabledCollectionView(const Kit::Rect& frame = {});

    // Ask the delegate to delete when it takes the request; otherwise nothing (no beep).
    void deleteBackward(ZFoundation::Object* sender);
    void deleteForward(ZFoundation::Object* sender);

    void keyDown(const Kit::Event& event) override;
    void viewWillMoveToWindow(Kit::Window* window) override;
    void viewDidMoveToWindow() override;

protected:
    ~KeyboardEnabledCollectionView() override;

private:
    void stopObserving();
    void firstResponderChanged(Kit::Responder* oldValue, Kit::Responder* newValue);

    Kit::Window* _observedWindow = nullptr;
    int _observation = 0;
};
