import { Compartment, EditorState, type Extension, type StateEffect } from "@codemirror/state";
import { EditorView, placeholder as placeholderExtension } from "@codemirror/view";
import { type HTMLAttributes, useEffect, useRef } from "react";
import { useThemeSetting } from "@/lib/theme";
import { type EditorLanguage, isDarkEditor, languageExtension, themeExtension } from "./extensions";

export interface CodeEditorProps extends Omit<HTMLAttributes<HTMLDivElement>, "onChange"> {
  /** The text; a change from outside (a reply) replaces the whole document. */
  value: string;
  /** Called with the whole text after every edit. */
  onChange: (text: string) => void;
  language: EditorLanguage;
  /** What the editor is made of besides its text, language and theme; read once, when it is made. */
  setup: Extension;
  /** Read once, when the editor is made. */
  placeholder?: string;
  /** Dispatched at once and whenever they change: what the editor shows besides its text. */
  effects?: readonly StateEffect<unknown>[];
  /** Names the language and the theme on the host box (data-editor-language, data-editor-theme). */
  labelled?: boolean;
}

/**
 * A CodeMirror editor in a box of its own. It follows the theme setting while
 * shown, dark only for exactly "dark"; a change of language keeps the text.
 */
export function CodeEditor({ value, onChange, language, setup, placeholder, effects, labelled = false, ...host }: CodeEditorProps) {
  const parent = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const languageSlot = useRef(new Compartment());
  const themeSlot = useRef(new Compartment());
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  const dark = isDarkEditor(useThemeSetting());

  useEffect(() => {
    const extensions = [
      setup,
      languageSlot.current.of(languageExtension(language)),
      themeSlot.current.of(themeExtension(dark)),
      EditorView.updateListener.of((update) => {
        if (update.docChanged) onChangeRef.current(update.state.doc.toString());
      }),
    ];
    if (placeholder !== undefined) extensions.push(placeholderExtension(placeholder));
    const editor = new EditorView({ parent: parent.current!, state: EditorState.create({ doc: value, extensions }) });
    view.current = editor;
    return () => {
      editor.destroy();
      view.current = null;
    };
    // Made once per mount; the effects below keep it in step with the props.
  }, []);

  useEffect(() => {
    const editor = view.current;
    if (!editor) return;
    const current = editor.state.doc.toString();
    if (current !== value) editor.dispatch({ changes: { from: 0, to: current.length, insert: value } });
  }, [value]);

  useEffect(() => {
    view.current?.dispatch({ effects: languageSlot.current.reconfigure(languageExtension(language)) });
  }, [language]);

  useEffect(() => {
    view.current?.dispatch({ effects: themeSlot.current.reconfigure(themeExtension(dark)) });
  }, [dark]);

  useEffect(() => {
    if (effects) view.current?.dispatch({ effects });
  }, [effects]);

  const names = labelled ? { "data-editor-language": language, "data-editor-theme": dark ? "dark" : "light" } : {};
  return <div ref={parent} {...names} {...host} />;
}

/**
 * Makes one editor off the page and drops it: what only the first editor of
 * the document does (its styles, the language, code run for the first time)
 * is then done before a page shows one.
 */
export function warmEditor(setup: Extension, language: EditorLanguage): void {
  const extensions = [setup, languageExtension(language), themeExtension(false)];
  new EditorView({ parent: document.createElement("div"), state: EditorState.create({ extensions }) }).destroy();
}
