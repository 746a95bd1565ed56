import { TextActions } from "@/pages/textActions/TextActions";

function UrlPage() {
  return (
    <TextActions
      page
      emptyMessage="请先输入字符串。"
      actions={[
        { label: "编码", command: "url_encode" },
        { label: "解码", command: "url_decode" },
      ]}
    />
  );
}

export default UrlPage;
