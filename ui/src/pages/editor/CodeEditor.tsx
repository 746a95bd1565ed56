import { Compartment, EditorState } from "@codemirror/state";
import { EditorView, placeholder as placeholderExtension } from "@codemirror/view";
import { useEffect, useRef } from "react";
import { useThemeSetting } from "@/lib/theme";
import { cn } from "@/lib/utils";
import { baseExtensions, type EditorLanguage, isDarkEditor, languageExtension, themeExtension } from "./extensions";

export interface CodeEditorProps {
  /** The text; a change from outside (a reply) replaces the whole document. */
  value: string;
  /** Called with the whole text after every edit. */
  onChange: (text: string) => void;
  language: EditorLanguage;
  placeholder?: string;
  className?: string;
}

/**
 * A CodeMirror editor that fills its box. It follows the theme setting while
 * shown: dark only for exactly "dark".
 */
export function CodeEditor({ value, onChange, language, placeholder, className }: CodeEditorProps) {
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const theme = useRef(new Compartment());
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  const dark = isDarkEditor(useThemeSetting());

  useEffect(() => {
    const extensions = [
      ...baseExtensions(),
      languageExtension(language),
      theme.current.of(themeExtension(dark)),
      EditorView.updateListener.of((update) => {
        if (update.docChanged) onChangeRef.current(update.state.doc.toString());
      }),
    ];
    if (placeholder !== undefined) extensions.push(placeholderExtension(placeholder));
    const editor = new EditorView({
      parent: host.current!,
      state: EditorState.create({ doc: value, extensions }),
    });
    view.current = editor;
    return () => {
      editor.destroy();
      view.current = null;
    };
    // Built once per mount; the text and the theme follow in the effects below.
  }, [language, placeholder]);

  useEffect(() => {
    view.current?.dispatch({ effects: theme.current.reconfigure(themeExtension(dark)) });
  }, [dark]);

  useEffect(() => {
    const editor = view.current;
    if (!editor) return;
    const current = editor.state.doc.toString();
    if (current !== value) editor.dispatch({ changes: { from: 0, to: current.length, insert: value } });
  }, [value]);

  return (
    <div
      ref={host}
      data-editor-language={language}
      data-editor-theme={dark ? "dark" : "light"}
      className={cn("h-full w-full overflow-hidden rounded-md border border-foreground/50", className)}
    />
  );
}
