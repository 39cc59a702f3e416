import QtQuick

// Opens a formula's menu and, from it, the zoomed view. One per formula host (a displayed formula, a line
// of reply text); menus and views are made when asked and go when closed.
Item {
    id: actions
    visible: false
    Accessible.ignored: true

    // `host` is the item `position` is in; `natural` the formula's size at `pixelSize`.
    function open(host: Item, position: point, tex: string, isError: bool, pixelSize: real, color: color,
                  natural: size) {
        const menu = menuComponent.createObject(host, {
            tex: tex,
            isError: isError,
            pixelSize: pixelSize,
            color: color
        }) as FormulaMenu;
        menu.zoomRequested.connect(() => Qt.callLater(() => actions.zoom(host, tex, pixelSize, natural)));
        menu.closed.connect(menu.destroy);
        menu.popup(host, position);
    }

    function zoom(host: Item, tex: string, pixelSize: real, natural: size) {
        const view = zoomComponent.createObject(host, {
            tex: tex,
            pixelSize: pixelSize,
            naturalWidth: natural.width,
            naturalHeight: natural.height
        }) as FormulaZoom;
        view.closed.connect(view.destroy);
        view.open();
    }

    Component {
        id: menuComponent
        FormulaMenu {}
    }
    Component {
        id: zoomComponent
        FormulaZoom {}
    }
}
