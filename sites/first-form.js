// Every control of the first form of the shown page, as the pupil left it;
// null when the page has no form. The desktop's browser and the browser
// seats' page both read a page being left with this one expression.
(function () {
    const form = document.forms[0];
    if (!form) return null;
    return Array.from(form.elements, element => String(element.value === undefined ? '' : element.value));
})()
