#pragma once
// A controller's list: a collection view as the document of a scroll view
// with an overlay vertical scroller, no background behind its rows, and the
// controller as its delegate and data source until it detaches (at the
// latest when this goes). Main thread only.

#include "Controls/CollectionViews/MouseTrackingCollectionView.h"
#include "Platform/Kit/ScrollView.h"

template <class List>
class ScrolledCollectionView {
public:
    ScrolledCollectionView() = default;
    ScrolledCollectionView(const ScrolledCollectionView&) = delete;
    ScrolledCollectionView& operator=(const ScrolledCollectionView&) = delete;
    ~ScrolledCollectionView() { detach(); }

    List* collectionView() const { return _collectionView.get(); }
    Kit::ScrollView* scrollView() const { return _scrollView.get(); }

    // The scroll view at `frame`, holding `list`.
    void make(const Kit::Rect& frame, ZFoundation::ObjPtr<List> list)
    {
        _scrollView = ZFoundation::adopt(new Kit::ScrollView(frame));
        _scrollView->setHasVerticalScroller(true);
        _scrollView->setScrollerStyle(Kit::ScrollerStyle::Overlay);
        _collectionView = std::move(list);
        _collectionView->setBackgroundColor(std::nullopt);
        _scrollView->setDocumentView(_collectionView.get());
    }

    // The delegate first: the layout measures the rows through it as soon
    // as the data source fills the list.
    void attach(MouseTrackingCollectionViewDelegate* delegate, Kit::CollectionViewDataSource* dataSource)
    {
        _collectionView->setDelegate(delegate);
        _collectionView->setDataSource(dataSource);
    }

    void detach()
    {
        if (!_collectionView)
            return;
        // The emptying reload asks no one.
        _collectionView->setDelegate(nullptr);
        _collectionView->setDataSource(nullptr);
    }

private:
    ZFoundation::ObjPtr<Kit::ScrollView> _scrollView;
    ZFoundation::ObjPtr<List> _collectionView;
};
